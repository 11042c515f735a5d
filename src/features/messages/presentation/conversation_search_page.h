#pragma once

#include "core/models/message.h"
#include "core/presentation/screen_model.h"
#include "core/utils/job.h"
#include "core/utils/latest.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

// The search among the messages of one conversation. The text is searched
// once typing has paused for 350 ms, from two characters on; of two
// searches the later one's answer is shown, and an answer that arrives
// after the screen has gone is dropped.
class ConversationSearchPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double conversationId READ conversationId WRITE setConversationId NOTIFY changed)
    // The field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(View view READ view NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // One map per message found, in the service's order: "id", "senderId",
    // "avatarUrl", "title" ("Вы", or the sender's name), "preview" and
    // "time".
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)

public:
    static constexpr int minimumLength = 2;
    static constexpr int debounceMs = 350;
    static inline const QString failedText = QStringLiteral("Не удалось выполнить поиск.");

    // What the body shows. (QML reads an enumeration's capitalised names only.)
    enum View { Prompt, Loading, Failed, Empty, Results };
    Q_ENUM(View)

    explicit ConversationSearchPage(QObject *parent = nullptr);
    ~ConversationSearchPage() override;

    double conversationId() const { return double(m_conversationId); }
    void setConversationId(double id);
    QString text() const { return m_text; }
    void setText(const QString &text);
    View view() const;
    QString errorMessage() const { return m_error.value_or(QString()); }
    QVariantList results() const;
    const QList<Message> &found() const { return m_found; }

    // The error view's retry: the same text, searched after the pause.
    Q_INVOKABLE void retry();

    // One found message as its row shows it.
    static QVariantMap rowOf(const Message &message);

signals:
    void textChanged();

private:
    void changedText();
    void search();
    Job<void> run(qint64 conversationId, QString query, Latest::Ticket ticket);

    qint64 m_conversationId = 0;
    QString m_text;
    QTimer m_debounce;
    // The text being searched, trimmed; none while too short.
    std::optional<QString> m_query;
    bool m_running = false;
    std::optional<QString> m_error;
    QList<Message> m_found;
    Latest m_latest;
};

} // namespace pelm
