/*
 * Turns times into the short labels of message rows and supplies a few colours for QML. Labels
 * come from comparing local calendar dates, with humanTime covering older days of the current
 * year, and the QML singleton forwards to the same free function.
 */
#include "features/messages/presentation/message_texts.h"

#include "core/utils/text_format.h"

#include <QRegularExpression>

#include <cstdlib>

namespace pelm {

QString shortTime(const QDateTime &time, const QDateTime &now)
{
    if (!time.isValid())
        return {};
    const QDateTime local = time.toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    if (local.date() == localNow.date())
        return local.toString(QStringLiteral("HH:mm"));
    if (local.date() == localNow.addSecs(-24 * 3600).date())
        return QStringLiteral("вчера");
    if (local.date().year() == localNow.date().year()) {
        static const QRegularExpression clock(QStringLiteral(" в \\d\\d:\\d\\d$"));
        // humanTime may end with the clock, as in " в 14:05"; the pattern is anchored to the end,
        // so only that tail is cut and the day stays.
        return humanTime(time, now).remove(clock);
    }
    return local.toString(QStringLiteral("dd.MM.yyyy"));
}

QString shortTime(const QDateTime &time)
{
    return shortTime(time, QDateTime::currentDateTime());
}

QColor senderNameTone(qint64 senderId)
{
    static const QColor tones[] = {QColor(0xFF4F46E5u), QColor(0xFF059669u), QColor(0xFFE11D48u),
                                   QColor(0xFFD97706u), QColor(0xFF0284C7u), QColor(0xFFC026D3u)};
    // Negating as unsigned stays defined even for the smallest qint64. Both -7 and 7 give 7, and 7
    // % 6 picks tone 1.
    const quint64 magnitude = senderId < 0 ? quint64(0) - quint64(senderId) : quint64(senderId);
    return tones[magnitude % 6];
}

QVariantList ChatTones::dateChipShadow()
{
    return {QVariantMap{{QStringLiteral("color"), QColor::fromRgba(0x0D000000u)},
                        {QStringLiteral("x"), 0.0},
                        {QStringLiteral("y"), 1.0},
                        {QStringLiteral("blur"), 2.0},
                        {QStringLiteral("spread"), 0.0}}};
}

QString MessageTexts::shortTime(const QDateTime &time)
{
    return pelm::shortTime(time);
}

} // namespace pelm
