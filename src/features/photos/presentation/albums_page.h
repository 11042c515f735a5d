#pragma once

#include "core/models/media.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "core/widgets/dialogs.h"
#include "features/photos/application/albums_controller.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The sheet that asks for an album's title: one line of at most 80
// characters that cannot be left blank. Gives the title without the blanks
// around it, or nothing when dismissed; `done` is dropped with `owner`.
QObject *promptAlbumTitle(QQuickItem *context, const QString &sheetTitle, const QString &initial,
                          const QObject *owner, Dialogs::Callback done);

// The albums of one user as cards: the whole gallery first, then one card
// per album in the service's order. The owner creates, renames, reorders
// and deletes albums from here.
class AlbumsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username MEMBER m_username)
    // The screen is the signed-in user's own albums.
    Q_PROPERTY(bool own READ own NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // PageState: loading (placeholders), failed (closed or the error
    // state), ready (cards, or the empty state).
    Q_PROPERTY(int state READ state NOTIFY changed)
    // Failed because the profile is closed to the viewer.
    Q_PROPERTY(bool closed READ closed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    // Maps {key, albumId, gallery, title, subtitle, cover, badge, hasMenu,
    // label}, in the order shown.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)

public:
    static constexpr int spacing = 12;
    static constexpr int margin = 12;
    // Width over height.
    static constexpr qreal cardRatio = 0.85;
    static constexpr int placeholderCount = 4;
    static inline const QString deletedText = QStringLiteral("Альбом удалён");

    using ScreenModel::ScreenModel;

    bool own() const;
    QString title() const;
    int state() const;
    bool closed() const;
    QString errorText() const;
    bool empty() const;
    QString emptySubtitle() const;
    QVariantList cards() const;
    AlbumsController *albums() const { return m_albums.get(); }

    // 4 columns from 1100 logical pixels, 3 from 700, 2 below.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);
    // The cards for that list; none without albums.
    static QVariantList cardsFor(const QList<Album> &albums, bool own);
    // The entries of an album card's menu, by the album's permissions and
    // where it stands among the albums that move; none: the card has no menu.
    static QVariantList menuEntries(const Album &album, const QList<Album> &albums, bool own);
    // "5 снимков".
    static QString countText(qint64 photos);

    Q_INVOKABLE void openGallery();
    Q_INVOKABLE void openAlbum(double albumId);
    // Pull to refresh and retry: the cards shown stay until the answer.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void openMenu(double albumId, QQuickItem *control);
    // The floating button: asks a title, creates the album and opens it.
    Q_INVOKABLE void create();

    // What the card menu's entry `key` does for that album.
    void menuChosen(const QString &key, const Album &album);

protected:
    void onStart() override;

private:
    std::optional<Album> albumOf(qint64 id) const;
    Job<void> createAlbum(QString title);
    Job<void> renameAlbum(Album album, QString title);

    QString m_username;
    Handle<AlbumsController> m_albums;
};

} // namespace pelm
