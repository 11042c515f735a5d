/*
 * Runs a delayed search over one conversation's messages and tells the screen which view fits its
 * state. A change of the text restarts a single-shot timer; when it fires, search() clears the
 * last outcome, takes a new ticket and either falls back to the prompt or starts the run()
 * coroutine. run() writes its outcome only while its ticket is still current.
 */
#include "features/messages/presentation/conversation_search_page.h"

#include "core/network/error_text.h"
#include "features/messages/data/messages_repository.h"
#include "features/messages/presentation/message_texts.h"

namespace pelm {

ConversationSearchPage::ConversationSearchPage(QObject *parent) : ScreenModel(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, &ConversationSearchPage::search);
}

ConversationSearchPage::~ConversationSearchPage() = default;

void ConversationSearchPage::setConversationId(double id)
{
    const auto key = qint64(id);
    if (key == m_conversationId)
        return;
    m_conversationId = key;
    emit changed();
}

void ConversationSearchPage::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    changedText();
}

void ConversationSearchPage::retry()
{
    changedText();
}

void ConversationSearchPage::changedText()
{
    // Starting a running QTimer restarts it, so the pause counts from the last change: typing at 0
    // and 200 ms searches once, at 550 ms.
    m_debounce.start();
}

void ConversationSearchPage::search()
{
    const QString query = m_text.trimmed();
    // Whatever was on its way belongs to an older text now.
    const Latest::Ticket ticket = m_latest.renew();
    m_error.reset();
    m_found.clear();
    // The trimmed text is measured, so " a " counts as 1 and shows the prompt. The ticket is
    // already renewed here, so a late answer to an earlier, longer text is dropped as well.
    if (query.size() < minimumLength || m_conversationId <= 0) {
        m_query.reset();
        m_running = false;
    } else {
        m_query = query;
        m_running = true;
        run(m_conversationId, query, ticket);
    }
    emit changed();
}

// The query is taken by value: search() returns at the first suspension, and a reference to its
// local would dangle.
Job<void> ConversationSearchPage::run(qint64 conversationId, QString query, Latest::Ticket ticket)
{
    std::exception_ptr failure;
    QList<Message> found;
    try {
        found = co_await container().read(messagesRepositoryProvider).search(conversationId, query);
    } catch (...) {
        // Kept for later, so that a failure passes the same ticket check as an answer.
        failure = std::current_exception();
    }
    if (!m_latest.isCurrent(ticket))
        co_return;
    m_running = false;
    if (failure)
        m_error = errorText(failure, failedText);
    else
        m_found = found;
    emit changed();
}

ConversationSearchPage::View ConversationSearchPage::view() const
{
    // The order matters: m_found is empty before, during and after a failed search too, so it
    // means "nothing found" only once the other states are ruled out.
    if (!m_query)
        return Prompt;
    if (m_running)
        return Loading;
    if (m_error)
        return Failed;
    return m_found.isEmpty() ? Empty : Results;
}

QVariantMap ConversationSearchPage::rowOf(const Message &message)
{
    const User sender = message.senderOrEmpty();
    return {{QStringLiteral("id"), message.id},
            {QStringLiteral("senderId"), message.senderId},
            {QStringLiteral("avatarUrl"), sender.avatarUrlOrEmpty()},
            {QStringLiteral("title"), message.isMine ? QStringLiteral("Вы") : sender.name},
            {QStringLiteral("preview"), message.previewText()},
            {QStringLiteral("time"), message.createdAt ? shortTime(*message.createdAt) : QString()}};
}

QVariantList ConversationSearchPage::results() const
{
    QVariantList rows;
    for (const Message &message : m_found)
        rows.append(rowOf(message));
    return rows;
}

} // namespace pelm
