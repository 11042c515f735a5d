#pragma once

#include "core/models/media.h"
#include "core/network/upload_file.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/photos/application/photo_list_controller.h"

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// One album: its photos in a grid, what is known of the album above them,
// and for the owner uploading into it, renaming and deleting it. The album
// comes with its list's first page; until then the screen knows only its id.
class AlbumPhotosPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double albumId READ albumId WRITE setAlbumId NOTIFY keyChanged)
    // The id as the photo grid names its list.
    Q_PROPERTY(QString sourceId READ sourceId NOTIFY keyChanged)
    // The first page failed because the owner's profile is closed.
    Q_PROPERTY(bool closed READ closed NOTIFY changed)
    Q_PROPERTY(bool known READ known NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    // The owner has a user name: "Все альбомы" leads to the albums.
    Q_PROPERTY(bool hasOwnerAlbums READ hasOwnerAlbums NOTIFY changed)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed)
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY progressChanged)
    // From 0 to 1; 0 until the first report (the bar runs without a value).
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QStringList imageFilters READ imageFilters CONSTANT)
    // Where the picker opens: the user's pictures, not the program's folder.
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT)

public:
    static constexpr int maxUpload = 20;
    static inline const QString tooManyText = QStringLiteral("За раз — до 20 снимков");
    static inline const QString deletedText = QStringLiteral("Альбом удалён");
    // The name of a picked image whose own name is lost.
    static inline const QString fallbackName = QStringLiteral("photo.jpg");

    using ScreenModel::ScreenModel;

    double albumId() const { return double(m_albumId); }
    void setAlbumId(double id);
    QString sourceId() const { return QString::number(m_albumId); }

    PhotoListController *list() const { return m_list.get(); }
    const std::optional<Album> &album() const;
    bool closed() const;
    bool known() const { return album().has_value(); }
    QString title() const;
    QString countLine() const;
    bool hasOwnerAlbums() const { return !ownerUsername().isEmpty(); }
    bool hasMenu() const { return !menuEntries().isEmpty(); }
    bool canUpload() const { return known() && album()->can.update; }
    QString emptySubtitle() const;
    bool uploading() const { return m_progress.has_value(); }
    double progress() const { return m_progress.value_or(0); }
    static QStringList imageFilters();
    static QUrl picturesFolder();

    // By the album's permissions.
    QVariantList menuEntries() const;
    // "3 снимка загружено".
    static QString uploadedText(qint64 count);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void openOwnerAlbums();
    Q_INVOKABLE void openMenu(QQuickItem *control);
    // The upload button: the view opens its dialog, unless an upload runs.
    Q_INVOKABLE void pickImages();
    // What the open dialog gave; refused while an upload runs.
    Q_INVOKABLE void upload(const QList<QUrl> &files);

    // What the menu's entry `key` does.
    void menuChosen(const QString &key);

signals:
    void keyChanged();
    void progressChanged();
    void pickRequested();

protected:
    void onStart() override;

private:
    QString ownerUsername() const;
    void setProgress(std::optional<double> progress);
    Job<void> runUpload(QList<QUrl> files);
    Job<void> renameAlbum(Album album, QString title);
    Job<void> deleteAlbum(Album album);
    void close(const Album &album);

    qint64 m_albumId = 0;
    Handle<PhotoListController> m_list;
    std::optional<double> m_progress;
};

// All photos of one user; a closed profile is told as such.
class UserPhotosPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username MEMBER m_username)
    Q_PROPERTY(bool closed READ closed NOTIFY changed)

public:

    using ScreenModel::ScreenModel;

    PhotoListController *list() const { return m_list.get(); }
    bool closed() const;

    Q_INVOKABLE void openAlbums();

protected:
    void onStart() override;

private:
    QString m_username;
    Handle<PhotoListController> m_list;
};

} // namespace pelm
