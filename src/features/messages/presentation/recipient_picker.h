#pragma once

#include "core/models/message.h"
#include "core/models/paged_list_model.h"
#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialogs.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class ConversationsController;
struct Post;

// Where something is to be sent: one of the user's conversations, or a
// friend, with whom there may be no conversation yet. Exactly one is set.
struct MessageRecipient {
    Q_GADGET
    Q_PROPERTY(bool hasConversation READ hasConversation CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
public:
    std::optional<Conversation> conversation;
    std::optional<User> user;

    bool hasConversation() const { return conversation.has_value(); }
    bool hasUser() const { return user.has_value(); }
    // The conversation's title, else the person's name, else empty.
    QString title() const;
    // Why nothing goes to a person without a user name: there is no
    // address to write to.
    static inline const QString noUsernameText =
        QStringLiteral("Не удалось отправить: у этого человека нет имени пользователя, написать ему нельзя.");

    bool operator==(const MessageRecipient &) const = default;
};

// The recipient sheet's list: the main conversation list as far as it is
// loaded (the sheet never pages it), and the way to a friend. It lives with
// its sheet.
class RecipientList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A recipient list comes with showRecipientPicker.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    // What the list part shows.
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    enum View { Loading, Failed, Empty, Rows };
    Q_ENUM(View)

    explicit RecipientList(Handle<ConversationsController> list, QObject *parent = nullptr);
    ~RecipientList() override;

    PagedListModel *model() const;
    View view() const;
    QString errorMessage() const;

    // What a row shows beside the title: {seed, avatarUrl, subtitle}.
    static QVariantMap rowOf(const Conversation &conversation);
    Q_INVOKABLE QVariantMap describe(const QVariant &conversation) const;
    // The recipient of a row (a pelm::MessageRecipient); invalid when the
    // list no longer holds it.
    Q_INVOKABLE QVariant recipientFor(double conversationId) const;
    // The failed list loads again.
    Q_INVOKABLE void retry();
    // Asks for a friend over the sheet; one who is picked comes back by
    // `picked`, and going back leaves the sheet as it is.
    Q_INVOKABLE void pickFriend(QQuickItem *context);

signals:
    void changed();
    // A pelm::MessageRecipient of a friend.
    void picked(const QVariant &recipient);

private:
    Handle<ConversationsController> m_list;
};

// Opens the sheet that asks where to send something, titled `title`, over
// the window of `context`. `done` gets a pelm::MessageRecipient, or an
// invalid variant when the sheet was dismissed; it is tied to `owner` as
// Dialogs ties its callbacks. Null when `context` is not shown.
QObject *showRecipientPicker(QQuickItem *context, const QString &title, const QObject *owner,
                             Dialogs::Callback done);

// Sends a post into a conversation or to a friend the user picks, then
// tells where it went. Installed as the post menu's "share" by the
// application.
void sharePostInMessage(QQuickItem *context, const Post &post, const QObject *owner);

} // namespace pelm

Q_DECLARE_METATYPE(pelm::MessageRecipient)
