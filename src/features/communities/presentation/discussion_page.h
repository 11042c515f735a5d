#pragma once

#include "core/models/community.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/application/discussion_controller.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace pelm {

// The menu of a discussion's page, built from what the viewer may do with
// it: edit; pin or unpin, then close or reopen (moderators); delete. Empty
// when none applies (the page then shows no menu button).
QVariantList discussionMenuEntries(const Discussion &discussion);

// The line beside the author on a discussion's page: the name and, when
// known, how long ago the discussion was opened.
QString discussionAuthorLine(const Discussion &discussion, const QDateTime &now);

// The note in place of the reply input when the viewer may not reply.
QString discussionReadOnlyNote(const Discussion &discussion);

// The page of one discussion: the discussion itself, its moderation menu
// and its replies. It shows the discussion's controller as it stands: its
// loading view while the discussion loads (again), the failure, or the
// discussion.
//
// The discussion's view is made once there is a discussion and is kept,
// hidden, while it loads again or after a failed reload: a reply being
// typed and the place in the replies survive a refresh.
class DiscussionPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug)
    Q_PROPERTY(double discussionId MEMBER m_id)

    Q_PROPERTY(Body body READ body NOTIFY changed)
    // There is a discussion to build the view of (shown or kept hidden).
    Q_PROPERTY(bool hasDiscussion READ hasDiscussion NOTIFY changed)
    Q_PROPERTY(pelm::Discussion discussion READ discussion NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed)
    Q_PROPERTY(QString authorLine READ authorLine NOTIFY changed)
    Q_PROPERTY(bool authorLinked READ authorLinked NOTIFY changed)
    Q_PROPERTY(bool canReply READ canReply NOTIFY changed)
    Q_PROPERTY(QString readOnlyNote READ readOnlyNote NOTIFY changed)

public:
    static inline const QString title = QStringLiteral("Тема");

    // What the page shows below its header. (QML reads an enumeration's
    // capitalised names only.)
    enum Body { Loading, Failed, Gone, Shown };
    Q_ENUM(Body)

    explicit DiscussionPage(QObject *parent = nullptr);
    ~DiscussionPage() override;

    Body body() const;
    bool hasDiscussion() const { return m_discussion && m_discussion->hasDiscussion(); }
    Discussion discussion() const;
    QString errorText() const;
    bool hasMenu() const { return hasDiscussion() && !discussionMenuEntries(discussion()).isEmpty(); }
    QString authorLine() const;
    bool authorLinked() const;
    bool canReply() const { return discussion().can.reply; }
    QString readOnlyNote() const { return discussionReadOnlyNote(discussion()); }
    DiscussionController *controller() const { return m_discussion.get(); }

    // The retry of the failure view and the pull of the page.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void openAuthor();
    // The menu over `anchor`; its entry runs on the discussion as it was
    // shown when the menu opened.
    Q_INVOKABLE void openMenu(QQuickItem *anchor);
    // A menu entry's key ("edit", "pin", "close", "delete").
    void choose(const QString &key, const Discussion &shown);

protected:
    void onStart() override;

private:
    Job<void> runDelete(QPointer<QObject> context);

    QString m_slug;
    double m_id = 0;
    Handle<DiscussionController> m_discussion;
};

} // namespace pelm
