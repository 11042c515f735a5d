/*
 * Holds the poll typed into the composer and turns it into the PollDraft that is sent. Text is
 * fitted to its limit as it comes in, while trimming and dropping empty answers wait until the
 * poll is read, so the fields keep their spaces and blank rows. isComplete and draft both take the
 * answers from filledOptions, and both treat a closed poll as absent.
 */
#include "features/feed/presentation/composer/poll_draft_model.h"

#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "posts/presentation/widgets/poll_background.h"
#include "core/widgets/text_limit.h"

namespace pelm {

void PollDraftModel::toggle()
{
    m_open = !m_open;
    emit openChanged();
}

void PollDraftModel::setQuestion(const QString &text)
{
    const QString kept = TextLimit::fitted(m_question, text, maxQuestionLength());
    if (kept == m_question)
        return;
    m_question = kept;
    emit questionChanged();
}

void PollDraftModel::setOption(int index, const QString &text)
{
    if (index < 0 || index >= m_options.size())
        return;
    const QString kept = TextLimit::fitted(m_options.at(index), text, maxOptionLength());
    if (kept == m_options.at(index))
        return;
    m_options[index] = kept;
    emit optionsChanged();
}

void PollDraftModel::addOption()
{
    if (!canAddOption())
        return;
    m_options.append(QString());
    emit optionsChanged();
}

void PollDraftModel::removeOption(int index)
{
    // With two answers left canRemoveOption is false, so the list does not fall below minOptions,
    // even when the answers are blank.
    if (!canRemoveOption() || index < 0 || index >= m_options.size())
        return;
    m_options.removeAt(index);
    emit optionsChanged();
}

void PollDraftModel::setMultiple(bool value)
{
    if (value == m_multiple)
        return;
    m_multiple = value;
    emit multipleChanged();
}

void PollDraftModel::setAnonymous(bool value)
{
    if (value == m_anonymous)
        return;
    m_anonymous = value;
    emit anonymousChanged();
}

void PollDraftModel::setBackground(const QString &key)
{
    // The empty key clears the background, so it passes without a lookup; other keys must be known
    // to PollBackground.
    if ((!key.isEmpty() && !PollBackground::byKey(key)) || key == m_background)
        return;
    m_background = key;
    emit backgroundChanged();
}

QVariantList PollDraftModel::backgrounds()
{
    return PollBackground::forViews();
}

QString PollDraftModel::closesLabel() const
{
    return hasClosesAt() ? QStringLiteral("До ") + dayMonthTime(m_closesAt) : QStringLiteral("Дата закрытия");
}

QDateTime PollDraftModel::closesOffer() const
{
    return hasClosesAt() ? m_closesAt : currentTime().toLocalTime().addSecs(24 * 60 * 60);
}

void PollDraftModel::setClosesAt(const QDateTime &when)
{
    if (!when.isValid())
        return;
    m_closesAt = when;
    emit closesAtChanged();
}

void PollDraftModel::clearClosesAt()
{
    if (!m_closesAt.isValid())
        return;
    m_closesAt = QDateTime();
    emit closesAtChanged();
}

QStringList PollDraftModel::filledOptions() const
{
    QStringList out;
    // The answers " Yes ", "" and "No" give "Yes" and "No".
    for (const QString &option : m_options) {
        if (!option.trimmed().isEmpty())
            out << option.trimmed();
    }
    return out;
}

bool PollDraftModel::isComplete() const
{
    return m_open && !m_question.trimmed().isEmpty() && filledOptions().size() >= minOptions;
}

std::optional<PollDraft> PollDraftModel::draft() const
{
    if (!m_open)
        return std::nullopt;
    // An open poll is handed over even when isComplete is false; that check only tells whether the
    // poll can stand as a post by itself.
    PollDraft poll;
    poll.question = m_question.trimmed();
    poll.options = filledOptions();
    poll.multiple = m_multiple;
    poll.anonymous = m_anonymous;
    if (!m_background.isEmpty())
        poll.background = m_background;
    // Sent in UTC with milliseconds: a local 14:00 at UTC+3 ends in 11:00:00.000Z.
    if (hasClosesAt())
        poll.closesAt = m_closesAt.toUTC().toString(Qt::ISODateWithMs);
    return poll;
}

} // namespace pelm
