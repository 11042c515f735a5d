/*
 * Asks where to send something and, for posts, sends it there. showRecipientPicker() opens a sheet
 * over a RecipientList, which wraps the shared conversation list and can also ask for a friend.
 * Either choice reaches the caller's callback as a MessageRecipient, and a dismissal as an invalid
 * variant. sharePostInMessage() builds on that: it checks the recipient, then runs
 * sendSharedPost() as a user action.
 */
#include "features/messages/presentation/recipient_picker.h"

#include "core/models/post.h"
#include "core/network/api_exception.h"
#include "core/utils/job.h"
#include "core/widgets/feedback.h"
#include "features/messages/application/conversations_controller.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/data/outgoing_message.h"

#include <QPointer>
#include <QQuickItem>

namespace pelm {

namespace {


// The recipient is taken by value so that the coroutine holds its own copy while it is suspended.
Job<void> sendSharedPost(const QObject *owner, MessageRecipient recipient, qint64 postId)
{
    (void)owner;
    MessagesRepository &repository = ProviderContainer::instance().read(messagesRepositoryProvider);
    const OutgoingMessage message = OutgoingMessage::sharePost(postId);
    if (recipient.conversation) {
        co_await repository.send(recipient.conversation->id, message);
    } else {
        // The conversation wins when there is one. Otherwise the message goes by user name, which
        // sharePostInMessage() has checked before starting this.
        const QString username = recipient.user ? recipient.user->usernameOrEmpty() : QString();
        co_await repository.sendToUser(username, message);
    }
}

} // namespace

QString MessageRecipient::title() const
{
    if (conversation)
        return conversation->title;
    if (user)
        return user->name;
    return {};
}

RecipientList::RecipientList(Handle<ConversationsController> list, QObject *parent)
    : QObject(parent), m_list(std::move(list))
{
    // view() and errorMessage() are computed from the model on each read, so its state change is
    // passed on for QML to read them again.
    connect(m_list->model(), &PagedListModel::stateChanged, this, &RecipientList::changed);
}

RecipientList::~RecipientList() = default;

PagedListModel *RecipientList::model() const
{
    return m_list->model();
}

RecipientList::View RecipientList::view() const
{
    const PagedListModel &rows = *m_list->model();
    // Rows come before the error, so a failed refresh does not take away conversations that are
    // already listed.
    if (rows.count() > 0)
        return Rows;
    if (!rows.errorText().isEmpty())
        return Failed;
    // Empty is reported only once a load has finished and none is running. Until then a list
    // without rows counts as Loading.
    if (rows.loaded() && !rows.loading() && !rows.refreshing())
        return Empty;
    return Loading;
}

QString RecipientList::errorMessage() const
{
    return m_list->model()->errorText();
}

QVariantMap RecipientList::rowOf(const Conversation &conversation)
{
    // Without a peer the seed keeps away from the ids of people, so a group
    // does not wear the colours of the person with its number.
    const qint64 seed = conversation.peer ? conversation.peer->id : conversation.id * 7 + 3;
    QString subtitle;
    if (conversation.isGroup)
        subtitle = QStringLiteral("группа");
    else if (conversation.peer)
        subtitle = conversation.peer->handleOrEmpty();
    return {{QStringLiteral("seed"), double(seed)},
            {QStringLiteral("avatarUrl"), conversation.peer ? conversation.peer->avatarUrlOrEmpty() : QString()},
            {QStringLiteral("subtitle"), subtitle}};
}

QVariantMap RecipientList::describe(const QVariant &conversation) const
{
    // A variant of another type gives an empty map, not a row made from a default Conversation.
    if (!conversation.canConvert<Conversation>())
        return {};
    return rowOf(conversation.value<Conversation>());
}

QVariant RecipientList::recipientFor(double conversationId) const
{
    // The id comes from QML as a double and is looked up again, so a row that has left the list
    // meanwhile gives an invalid variant.
    const auto held = m_list->find(qint64(conversationId));
    if (!held)
        return {};
    return QVariant::fromValue(MessageRecipient{*held, std::nullopt});
}

void RecipientList::retry()
{
    m_list->refresh();
}

void RecipientList::pickFriend(QQuickItem *context)
{
    // Nobody is excluded here, so friends who already have a conversation are offered too.
    Dialogs::open(context, QStringLiteral("FriendPickerSheet.qml"),
                  {{QStringLiteral("excludedIds"), QVariantList{}}}, this, [this](const QVariant &result) {
                      // Going back without a choice ends here, and picked() is not emitted.
                      if (!result.isValid() || !result.canConvert<User>())
                          return;
                      emit picked(QVariant::fromValue(MessageRecipient{std::nullopt, result.value<User>()}));
                  });
}

QObject *showRecipientPicker(QQuickItem *context, const QString &title, const QObject *owner, Dialogs::Callback done)
{
    // Checked before the list is made, so nothing has to be undone when there is no window to open
    // over.
    if (!context || !context->window())
        return nullptr;
    // The list has no parent until the sheet exists, so up to setParent() below this function owns
    // it and deletes it if opening fails.
    auto *list = new RecipientList(ProviderContainer::instance().acquire(conversationsProvider, false));
    QObject *sheet = Dialogs::open(context, QStringLiteral("RecipientSheet.qml"),
                                   {{QStringLiteral("title"), title}, {QStringLiteral("list"), QVariant::fromValue(list)}},
                                   owner, [done = std::move(done)](const QVariant &result) {
                                       if (!done)
                                           return;
                                       // Whatever is not a MessageRecipient is handed on as an
                                       // invalid variant, so `done` has only two cases to handle.
                                       if (result.isValid() && result.canConvert<MessageRecipient>())
                                           done(QVariant::fromValue(result.value<MessageRecipient>()));
                                       else
                                           done(QVariant());
                                   });
    if (!sheet) {
        delete list;
        return nullptr;
    }
    // The list, and the hold on the conversations it gives, go with the
    // sheet.
    list->setParent(sheet);
    return sheet;
}

void sharePostInMessage(QQuickItem *context, const Post &post, const QObject *owner)
{
    // Only the id is kept, because the callback runs later, when the referenced post may be gone.
    const qint64 postId = post.id;
    // The control may be destroyed while the sheet is open. The QPointer then turns null and the
    // callback sends nothing.
    QPointer<QObject> control(context);
    showRecipientPicker(context, QStringLiteral("Поделиться записью"), owner,
                        [owner, control, postId](const QVariant &result) {
                            // A dismissed sheet also stops here, since an invalid variant does not
                            // convert.
                            if (!control || !result.canConvert<MessageRecipient>())
                                return;
                            const auto recipient = result.value<MessageRecipient>();
                            // A default-made recipient has neither side set. Past this check, a
                            // missing conversation means that `user` can be dereferenced.
                            if (!recipient.conversation && !recipient.user)
                                return;
                            // A person is written to by the user name; without
                            // one there is no address to send to.
                            if (!recipient.conversation && !recipient.user->hasUsername()) {
                                showError(control.data(), ApiException(MessageRecipient::noUsernameText));
                                return;
                            }
                            // The last callback refreshes the conversation list, because a message
                            // to a friend may have begun a conversation that is not in it yet.
                            runUserAction(owner, sendSharedPost(owner, recipient, postId), control,
                                          QStringLiteral("Отправлено: «") + recipient.title() + QStringLiteral("»"),
                                          [] {
                                              ProviderContainer::instance().acquire(conversationsProvider, false)->refresh();
                                          });
                        });
}

} // namespace pelm
