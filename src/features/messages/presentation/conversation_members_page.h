#pragma once

#include "core/models/message.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class ThreadController;

// The participants of a group conversation, as its open thread holds them:
// adding a friend, removing someone (the owner only) and leaving. Nothing
// changes here before the service answers; the record it returns goes to
// the thread, and so to this list. The thread stays open while the list is
// shown.
class ConversationMembersPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double conversationId READ conversationId WRITE setConversationId NOTIFY changed)
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    // One map per participant, in the service's order: what personRow
    // gives, plus "removable" (the user may remove them), "removeName" (what
    // a screen reader calls their remove button) and "opens" (a tap shows
    // their profile).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    static inline const QString missingText = QStringLiteral("Беседа не загружена");
    static inline const QString ownerText = QStringLiteral("владелец");

    explicit ConversationMembersPage(QObject *parent = nullptr);
    ~ConversationMembersPage() override;

    double conversationId() const { return double(m_conversationId); }
    void setConversationId(double id);
    bool hasConversation() const { return conversation().has_value(); }
    std::optional<Conversation> conversation() const;
    QString headerTitle() const;
    QVariantList rows() const;
    // The signed-in user owns this group.
    bool isOwner() const;

    // Picks a friend who is not here yet and adds them.
    Q_INVOKABLE void add();
    Q_INVOKABLE void remove(double userId);
    // Asks first; afterwards the list closes and the messages screen shows.
    Q_INVOKABLE void leave();
    // The participant's profile, when they have a user name.
    Q_INVOKABLE void open(double userId);

    // The steps after the questions, for tests and the callbacks.
    Job<void> addMember(User user);
    Job<void> leaveNow();

signals:
    // The view closes the list.
    void closeRequested();

protected:
    void onStart() override;

private:
    void follow();
    std::optional<User> participant(qint64 userId) const;
    std::optional<User> me() const;
    Job<void> removeMember(QString username);

    qint64 m_conversationId = 0;
    bool m_started = false;
    Handle<ThreadController> m_thread;
};

} // namespace pelm
