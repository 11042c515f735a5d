/*
 * Presents one discussion and carries out its menu. onStart acquires the controller for the slug
 * and id and passes its stateChanged on as changed, upon which QML reads the getters again. body
 * reduces the controller's state to one of four views, while the free functions build the menu and
 * the texts from a Discussion value. A chosen entry reaches choose, which opens the edit form,
 * starts a pin or close action, or asks before runDelete.
 */
#include "features/communities/presentation/discussion_page.h"

#include "core/navigation/app_routes.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"

#include <QQuickItem>
#include <QStringList>

namespace pelm {

// The last string of each entry is the key that choose compares, so the two must change together.
// Pin and close each use one key for both directions; choose finds the direction from the
// discussion's flags.
QVariantList discussionMenuEntries(const Discussion &discussion)
{
    QVariantList entries;
    if (discussion.can.edit)
        entries << menuEntry(QStringLiteral("Изменить"), "edit", "edit");
    if (discussion.can.moderate) {
        entries << menuEntry(discussion.isPinned ? QStringLiteral("Открепить") : QStringLiteral("Закрепить"), "pin",
                             "pin");
        entries << menuEntry(discussion.isClosed ? QStringLiteral("Открыть снова") : QStringLiteral("Закрыть тему"),
                             discussion.isClosed ? "lock-open" : "lock", "close");
    }
    if (discussion.can.delete_)
        entries << menuEntry(QStringLiteral("Удалить"), "trash", "delete", MenuTone::danger);
    return entries;
}

QString discussionAuthorLine(const Discussion &discussion, const QDateTime &now)
{
    // Without an author the line is empty, even when the opening time is known.
    if (!discussion.author)
        return {};
    QStringList parts{discussion.author->name};
    if (discussion.createdAt && discussion.createdAt->isValid())
        parts << humanTime(*discussion.createdAt, now);
    return parts.join(QStringLiteral(" · "));
}

QString discussionReadOnlyNote(const Discussion &discussion)
{
    // Closed is tested first, so a viewer who is not a member of the community also reads that a
    // closed discussion takes no replies.
    return discussion.isClosed ? QStringLiteral("Тема закрыта — новых ответов не принимает")
                               : QStringLiteral("Отвечать могут участники сообщества");
}

DiscussionPage::DiscussionPage(QObject *parent) : ScreenModel(parent) {}

DiscussionPage::~DiscussionPage() = default;

void DiscussionPage::onStart()
{
    // The slug and id must be set by now: the controller is acquired only here, and setting them
    // later does not switch it.
    m_discussion = container().acquire(discussionProvider, CommunityRecordKey{m_slug, qint64(m_id)});
    connect(m_discussion.get(), &DiscussionController::stateChanged, this, &ScreenModel::changed);
    // Bindings read before this point saw no controller, so they are told to read again.
    emit changed();
}

DiscussionPage::Body DiscussionPage::body() const
{
    // The order matters. Loading comes first, so a reload hides an earlier failure or discussion,
    // and an error comes before hasDiscussion, so a failed reload is shown even if the old
    // discussion is still held.
    if (!m_discussion || m_discussion->loading())
        return Loading;
    if (m_discussion->hasError())
        return m_discussion->errorStatus() == 404 ? Gone : Failed;
    return m_discussion->hasDiscussion() ? Shown : Loading;
}

Discussion DiscussionPage::discussion() const
{
    return m_discussion ? m_discussion->discussionOrEmpty() : Discussion();
}

QString DiscussionPage::errorText() const
{
    return m_discussion ? m_discussion->errorMessage() : QString();
}

QString DiscussionPage::authorLine() const
{
    return discussionAuthorLine(discussion(), currentTime());
}

bool DiscussionPage::authorLinked() const
{
    const Discussion shown = discussion();
    return shown.author && shown.author->hasUsername();
}

void DiscussionPage::reload()
{
    if (m_discussion)
        m_discussion->reload();
}

void DiscussionPage::openAuthor()
{
    // authorLinked also confirms that there is an author, which the dereference below relies on.
    if (authorLinked())
        navigator().push(AppRoutes::userPath(discussion().author->usernameOrEmpty()));
}

void DiscussionPage::openMenu(QQuickItem *anchor)
{
    if (!hasDiscussion())
        return;
    const Discussion shown = discussion();
    const QVariantList entries = discussionMenuEntries(shown);
    if (entries.isEmpty())
        return;
    // The discussion is captured by value, so the entry does what its label said. If the menu
    // offered to pin and someone else pins the discussion meanwhile, choose still calls
    // setPinned(true) and does not unpin it.
    Dialogs::showAppMenu(anchor, entries, this, [this, shown](const QVariant &key) {
        if (key.isValid())
            choose(key.toString(), shown);
    });
}

void DiscussionPage::choose(const QString &key, const Discussion &shown)
{
    if (!m_discussion)
        return;
    // The outcome shows while the page is on screen; a page that has gone
    // hears nothing of it.
    QPointer<QObject> context(view() ? static_cast<QObject *>(view()) : this);
    if (key == QLatin1String("edit")) {
        navigator().push(AppRoutes::discussionEditPath(m_slug, shown.id));
    } else if (key == QLatin1String("pin")) {
        // The message is picked from the state before the change: a pinned discussion gets
        // setPinned(false) and the text for unpinned.
        runUserAction(this, m_discussion->setPinned(!shown.isPinned), context,
                      shown.isPinned ? QStringLiteral("Тема откреплена") : QStringLiteral("Тема закреплена"));
    } else if (key == QLatin1String("close")) {
        runUserAction(this, m_discussion->setClosed(!shown.isClosed), context,
                      shown.isClosed ? QStringLiteral("Тема открыта снова") : QStringLiteral("Тема закрыта"));
    } else if (key == QLatin1String("delete")) {
        const QString question = QStringLiteral("Удалить тему «") + shown.title + QStringLiteral("»?");
        Dialogs::confirm(view(), question,
                         {{QStringLiteral("message"), QStringLiteral("Ответы удалятся вместе с ней.")},
                          {QStringLiteral("action"), QStringLiteral("Удалить")}},
                         this, [this, context](const QVariant &confirmed) {
                             // Any answer that does not convert to true leaves the discussion
                             // alone.
                             if (confirmed.toBool())
                                 runDelete(context);
                         });
    }
}

Job<void> DiscussionPage::runDelete(QPointer<QObject> context)
{
    try {
        // A second handle, owned by the coroutine, keeps the controller alive through the wait
        // even if the page lets go of its own.
        const Handle<DiscussionController> discussion = m_discussion;
        co_await discussion->deleteDiscussion();
    } catch (...) {
        // After a failure the job ends here, so the page stays where it is.
        showError(context.data(), std::current_exception());
        co_return;
    }
    // With the context gone the job stops before the message and the navigation, which use the
    // page's own members.
    if (!context)
        co_return;
    showSnack(context.data(), QStringLiteral("Тема удалена"));
    navigator().back(AppRoutes::communityPath(m_slug));
}

} // namespace pelm
