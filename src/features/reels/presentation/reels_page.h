#pragma once

#include "core/models/media.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/reels/application/reel_list_controller.h"
#include "features/reels/presentation/reel_playback.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

// One entry of a reel's menu: the value it hands back, its text, drawn in
// the danger colour, and whether a line stands above it.
struct ReelMenuItem {
    QString value;
    QString text;
    bool danger = false;
    bool divider = false;

    bool operator==(const ReelMenuItem &) const = default;
};

// The reel's menu for the signed-in user (none while nobody is), in order.
QList<ReelMenuItem> reelMenuItems(const Reel &reel, std::optional<qint64> viewerId);
// The reel's own address, else the service's page of it.
QString reelLink(const Reel &reel);
// The line under the author's name: when the reel was made and how often it
// was seen, joined by " · ".
QString reelAuthorMeta(const Reel &reel, const QDateTime &now);

// The full-screen player of one list of reels, one reel per page on black:
// which page is current, the sound, and every action of a page's rail and
// menu. The pages' players follow `playback`.
class ReelsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The list's source (a ReelSource), named once by the route or the grid.
    Q_PROPERTY(QString sourceKind MEMBER m_kind)
    Q_PROPERTY(QString sourceKey MEMBER m_key)
    // The page to start at.
    Q_PROPERTY(int index MEMBER m_initialIndex)
    // Shown over the whole application by a grid rather than as a route:
    // leaving closes that layer first.
    Q_PROPERTY(bool overlaid MEMBER m_overlaid)
    // Whether the screen can be seen now; a covered screen plays nothing.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    Q_PROPERTY(pelm::ReelListController *list READ list NOTIFY listChanged)
    Q_PROPERTY(pelm::PagedListModel *pages READ pages NOTIFY listChanged)
    Q_PROPERTY(pelm::ReelPlayback *playback READ playback CONSTANT)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString noticeIcon READ noticeIcon NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    // The failure may be tried again (not a closed profile or a deleted reel).
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY changed)
    // The reel feed offers to upload one.
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
    // Pulling down loads the first page again, from the first reel only.
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    enum Body { Loading, Failed, Empty, Pager };
    Q_ENUM(Body)

    explicit ReelsPage(QObject *parent = nullptr);
    ~ReelsPage() override;

    ReelSource source() const { return {m_kind, m_key}; }
    bool shown() const { return m_playback.shown(); }
    void setShown(bool shown);
    ReelListController *list() const { return m_list.get(); }
    PagedListModel *pages() const { return m_list ? m_list->model() : nullptr; }
    ReelPlayback *playback() { return &m_playback; }
    Body body() const;
    QString noticeIcon() const;
    QString noticeTitle() const;
    QString noticeText() const;
    bool canRetry() const;
    bool canUpload() const { return m_kind == QLatin1String("feed"); }
    bool canRefresh() const { return m_playback.currentIndex() == 0; }
    bool refreshing() const;

    // The reel of that id in the list, if it holds it.
    std::optional<Reel> reel(qint64 id) const;

    // The pager settled on `index`: it becomes the current page, and near
    // the list's end the next page loads.
    Q_INVOKABLE void settle(int index);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void close();
    Q_INVOKABLE void upload();

    Q_INVOKABLE static QString authorMeta(const pelm::Reel &reel);
    Q_INVOKABLE static bool hasCaption(const pelm::Reel &reel);
    Q_INVOKABLE static bool authorOpens(const pelm::Reel &reel);
    Q_INVOKABLE static QString bookmarkLabel(const pelm::Reel &reel);
    Q_INVOKABLE void openAuthor(double reelId);
    Q_INVOKABLE void openInBrowser(double reelId);
    // An empty `emoji` (the plain tap) toggles the heart.
    Q_INVOKABLE void react(double reelId, const QString &emoji, QQuickItem *control);
    Q_INVOKABLE void openReactors(double reelId, QQuickItem *control);
    Q_INVOKABLE void openComments(double reelId, QQuickItem *control);
    Q_INVOKABLE void toggleBookmark(double reelId, QQuickItem *control);
    // This platform has no share sheet: the link goes to the clipboard.
    Q_INVOKABLE void share(double reelId);
    Q_INVOKABLE void openMenu(double reelId, QQuickItem *anchor);
    // Runs the menu entry of that value, when the menu offers it.
    Q_INVOKABLE void choose(double reelId, const QString &value);
    Q_INVOKABLE QVariantList menuItems(double reelId) const;

signals:
    void listChanged();
    // The layer that shows this screen over the application should close.
    void dismissRequested();

protected:
    void onStart() override;

private:
    QList<ReelMenuItem> menu(const Reel &reel) const;
    void updateEntries();
    void leaveFor(const QString &location);
    void copyLink(const Reel &reel);
    void report(const Reel &reel);
    void confirmDelete(const Reel &reel);
    void countView(qint64 id);

    QString m_kind;
    QString m_key;
    int m_initialIndex = 0;
    bool m_overlaid = false;
    ReelPlayback m_playback;
    Handle<ReelListController> m_list;
};

} // namespace pelm
