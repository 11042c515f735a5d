#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "posts/application/post_list_controller.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace pelm {

class PagedListModel;

// The queue of a community's suggested posts: each post with the buttons
// that publish it on the wall or reject it. The queue is the shared post
// list of the community's suggestions, loaded when the screen opens.
//
// An approved post goes to the top of the community's wall when that list
// is open, and the community page below reloads its record (its counts).
// A rejected post is deleted; it leaves the queue at once, so the last one
// rejected leaves the queue's empty state on screen, not a blank list.
// While a post's action runs its two buttons wait; the other posts stay
// usable.
class SuggestedPostsPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug)
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    // The posts whose approval or rejection runs.
    Q_PROPERTY(QVariantList busyIds READ busyIds NOTIFY busyChanged)

public:
    static inline const QString approvedText = QStringLiteral("Запись опубликована");
    static inline const QString rejectedText = QStringLiteral("Запись отклонена");

    explicit SuggestedPostsPage(QObject *parent = nullptr);
    ~SuggestedPostsPage() override;

    PagedListModel *list() const;
    PostListController *queue() const { return m_queue.get(); }
    QVariantList busyIds() const;
    bool isBusy(qint64 postId) const { return m_busy.contains(postId); }

    // `control` is the button that asked: the outcome shows while it is on
    // screen.
    Q_INVOKABLE void approve(double postId, QQuickItem *control);
    // Asks first; nothing is sent unless the user confirms.
    Q_INVOKABLE void reject(double postId, QQuickItem *control);
    // The card's own menu took the post away (deleted it).
    Q_INVOKABLE void remove(double postId);

signals:
    void busyChanged();

protected:
    void onStart() override;

private:
    Job<void> runApprove(qint64 postId, QPointer<QObject> control);
    Job<void> runReject(qint64 postId, QPointer<QObject> control);
    void setBusy(qint64 postId, bool busy);

    QString m_slug;
    Handle<PostListController> m_queue;
    QSet<qint64> m_busy;
};

} // namespace pelm
