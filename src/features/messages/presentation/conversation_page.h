#pragma once

#include "core/models/message.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/messages/application/thread_controller.h"

#include <QDateTime>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace pelm {

// One open conversation as its screen shows it: the header, the pinned bar,
// the message list's date chips and sender runs, the two menus and what
// they start, forwarding, renaming, jumping to a message and unblocking.
// Everything it shows comes from the conversation's ThreadController; it
// keeps nothing of its own but the way to the list view it jumps in.
class ConversationPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The conversation by id (0 for none), else by the other person's name.
    Q_PROPERTY(double conversationId READ conversationId WRITE setConversationId NOTIFY keyChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY keyChanged)
    // Shown in the right pane of the messages screen.
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY keyChanged)
    // The list view of the messages, which jumps move (set by the screen).
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged)
    Q_PROPERTY(pelm::ThreadController *thread READ thread NOTIFY threadChanged)
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString presence READ presence NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(double avatarSeed READ avatarSeed NOTIFY changed)
    Q_PROPERTY(bool headerOpensProfile READ headerOpensProfile NOTIFY changed)
    Q_PROPERTY(bool hasMenu READ hasMenu NOTIFY changed)
    Q_PROPERTY(bool hasPinned READ hasPinned NOTIFY changed)
    Q_PROPERTY(QString pinnedPreview READ pinnedPreview NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)
    Q_PROPERTY(QString draftKey READ draftKey NOTIFY keyChanged)
    // Counts every change of the rows: bindings over a row's neighbours
    // (date chips, sender runs) depend on it.
    Q_PROPERTY(int revision READ revision NOTIFY rowsChanged)

public:
    static constexpr int jumpRounds = 10;
    static constexpr std::chrono::milliseconds jumpPause{50};
    static constexpr std::chrono::milliseconds highlightTime{1600};
    static constexpr std::chrono::milliseconds glideTime{300};
    static constexpr qreal pagingDistance = 400;
    static inline const QString notLoadedText = QStringLiteral("Сообщение выше в истории.");

    explicit ConversationPage(QObject *parent = nullptr);
    ~ConversationPage() override;

    double conversationId() const { return double(m_key.conversationId.value_or(0)); }
    void setConversationId(double id);
    QString username() const { return m_key.username.value_or(QString()); }
    void setUsername(const QString &username);
    bool embedded() const { return m_embedded; }
    void setEmbedded(bool embedded);
    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);
    const ThreadKey &key() const { return m_key; }

    ThreadController *thread() const { return m_thread.get(); }
    int state() const;
    QString errorText() const;
    QString title() const;
    QString presence() const;
    bool online() const;
    QString avatarUrl() const;
    double avatarSeed() const;
    bool headerOpensProfile() const;
    bool hasMenu() const { return state() == PageState::ready && m_thread->hasConversation(); }
    bool hasPinned() const;
    QString pinnedPreview() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;
    QString draftKey() const;
    int revision() const { return m_revision; }

    // The date chip above the row at `index` (newest first), empty for none.
    Q_INVOKABLE QString dateChipAt(int index) const;
    // Whether the row at `index` carries its sender's name and avatar.
    Q_INVOKABLE bool showSenderAt(int index) const;

    // The first load again, from the start.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openHeader();
    Q_INVOKABLE void openConversationMenu(QQuickItem *context);
    Q_INVOKABLE void openMessageMenu(double messageId, QQuickItem *context);
    Q_INVOKABLE void react(double messageId, const QString &emoji, QQuickItem *context);
    Q_INVOKABLE void reply(double messageId);
    Q_INVOKABLE void openPinned() { jumpTo(pinnedId()); }
    Q_INVOKABLE void unpin(QQuickItem *context);
    Q_INVOKABLE void unblock(QQuickItem *context);
    // Brings the message into view, loading older pages when it is not
    // built yet, and marks it for a moment.
    Q_INVOKABLE void jumpTo(double messageId);

    // Texts and entries, for tests as much as for the screen.
    static QString dateChipText(const QDateTime &date, const QDateTime &now);
    static bool sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);
    static QString presenceText(const std::optional<Conversation> &conversation, const std::optional<User> &peer,
                                const QDateTime &now);
    // The message menu's entries under its quick reactions.
    static QVariantList messageMenuEntries(const Message &message, bool pinned, bool hasConversation,
                                           std::optional<qint64> viewerId);
    static QVariantList conversationMenuEntries(const Conversation &conversation, std::optional<qint64> viewerId);
    // The quick reactions of the message menu, the user's own one marked.
    static QVariantList quickReactions(const Message &message);
    // Whether a message opens a day, given the message below it in time
    // (none for the oldest loaded), or shows its sender, given the one
    // above it (none for the newest).
    static bool opensDay(const Message &message, const std::optional<Message> &older);
    static bool showsSender(const Message &message, const std::optional<Message> &newer, bool group);

signals:
    void keyChanged();
    void listChanged();
    void threadChanged();
    void rowsChanged();

protected:
    void onStart() override;

private:
    void follow();
    std::optional<qint64> viewerId() const;
    qint64 pinnedId() const;
    void messageChosen(const Message &message, const QString &code);
    void conversationChosen(const QString &code, QPointer<QQuickItem> context);
    void forward(const Message &message, QPointer<QQuickItem> context);
    void rename(const Conversation &conversation, QPointer<QQuickItem> context);
    void leave();
    Job<void> jump(qint64 id);
    Job<void> forwardTo(QVariant recipient, Message message, QPointer<QQuickItem> context);
    // Where the thread holds that message (newest first); -1 when it does
    // not. A held message can always be brought into view, built or not.
    int rowIndex(qint64 id) const;

    ThreadKey m_key;
    bool m_embedded = false;
    QPointer<QQuickItem> m_list;
    Handle<ThreadController> m_thread;
    int m_revision = 0;
    // The jump running; a newer one replaces it.
    int m_jump = 0;
};

} // namespace pelm
