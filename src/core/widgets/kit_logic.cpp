/*
 * Holds the stateless rules behind the kit's widgets: colours picked by seed, initials, count
 * texts, select entries and the trimming of text that is too long. The static ...For functions do
 * the work, and the invokable members wrap them for QML, turning gradients into lists of colours.
 * selectItemsFor and selectIndexFor must agree on where the empty entry stands, and overflowFor
 * falls back on sharedEnds when the cursor does not explain an edit. Focus handling is passed on
 * to FocusReturn.
 */
#include "core/widgets/kit_logic.h"

#include "core/models/user.h"
#include "core/widgets/focus_return.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

namespace pelm {

namespace {

// A seed picks its row by remainder, so adding, removing or moving rows changes the colours of
// existing placeholders.
constexpr std::array<KitLogic::Gradient, 8> avatarGradients{{
    {0xFF6366F1, 0xFF7C3AED},
    {0xFFF43F5E, 0xFFF97316},
    {0xFF0EA5E9, 0xFF06B6D4},
    {0xFF10B981, 0xFF0D9488},
    {0xFFD946EF, 0xFFDB2777},
    {0xFFF59E0B, 0xFFEA580C},
    {0xFF2563EB, 0xFF4F46E5},
    {0xFF9333EA, 0xFFC026D3},
}};

constexpr std::array<KitLogic::Gradient, 6> groupGradients{{
    {0xFF6366F1, 0xFF7C3AED},
    {0xFF0EA5E9, 0xFF4F46E5},
    {0xFF10B981, 0xFF0D9488},
    {0xFFFBBF24, 0xFFEA580C},
    {0xFFF43F5E, 0xFFC026D3},
    {0xFF2DD4BF, 0xFF0891B2},
}};

constexpr std::array<KitLogic::CoverGradient, 6> coverGradients{{
    {0xFF6366F1, 0xFF8B5CF6, 0xFFD946EF},
    {0xFF0EA5E9, 0xFF6366F1, 0xFF8B5CF6},
    {0xFF10B981, 0xFF14B8A6, 0xFF0EA5E9},
    {0xFFFBBF24, 0xFFF97316, 0xFFF43F5E},
    {0xFFF43F5E, 0xFFD946EF, 0xFF7C3AED},
    {0xFF2DD4BF, 0xFF06B6D4, 0xFF6366F1},
}};

// |seed| mod n without overflowing on the most negative seed.
size_t indexFor(qint64 seed, size_t n)
{
    // The sign is dropped after the remainder, when the value is already small: -9 with n = 6
    // gives -3, then 3. Negating the lowest qint64 first would overflow.
    const qint64 rest = seed % qint64(n);
    return size_t(rest < 0 ? -rest : rest);
}

// An option's field, whether the option is a map ({value, label}) or a
// gadget with those properties.
QVariant optionField(const QVariant &option, const char *name)
{
    if (const QMetaObject *meta = option.metaType().metaObject()) {
        const int index = meta->indexOfProperty(name);
        // readOnGadget needs the value itself, which constData() gives only for gadgets held by
        // value. Anything else, or a gadget without the property, is read as a map, where a
        // missing key gives an invalid variant.
        if (index >= 0 && (option.metaType().flags() & QMetaType::IsGadget))
            return meta->property(index).readOnGadget(option.constData());
    }
    return option.toMap().value(QString::fromLatin1(name));
}

QVariantList toVariant(const KitLogic::Gradient &pair)
{
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
    return {QColor::fromRgba(pair[0]), QColor::fromRgba(pair[1])};
}

QVariantList toVariant(const KitLogic::CoverGradient &colours)
{
    return {QColor::fromRgba(colours[0]), QColor::fromRgba(colours[1]), QColor::fromRgba(colours[2])};
}

} // namespace

KitLogic::CoverGradient KitLogic::coverGradientFor(qint64 seed)
{
    return coverGradients[indexFor(seed, coverGradients.size())];
}

KitLogic::Gradient KitLogic::avatarGradientFor(qint64 seed)
{
    return avatarGradients[indexFor(seed, avatarGradients.size())];
}

KitLogic::Gradient KitLogic::groupGradientFor(qint64 seed)
{
    return groupGradients[indexFor(seed, groupGradients.size())];
}

QString KitLogic::groupInitialFor(const QString &title)
{
    if (title.trimmed().isEmpty())
        return {};
    return firstGraphemeUpper(title);
}

QString KitLogic::squareInitialsFor(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString initials;
    // Words after the second are ignored, and a single word gives one initial.
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        initials += firstGraphemeUpper(words[i]);
    return initials;
}

QString KitLogic::countTextFor(int count, int max)
{
    if (count <= 0)
        return {};
    // With a max of 99, a count of 99 reads "99" and 100 reads "99+".
    if (count > max)
        return QString::number(max) + QLatin1Char('+');
    return QString::number(count);
}

QString KitLogic::plainTextFor(const QString &styled)
{
    return QTextDocumentFragment::fromHtml(styled).toPlainText().simplified();
}

QVariantList KitLogic::selectItemsFor(const QVariantList &options, bool withEmpty, const QString &emptyLabel)
{
    QVariantList items;
    // The empty entry's value is an invalid QVariant, and it takes index 0, which selectIndexFor
    // allows for with its offset.
    if (withEmpty)
        items.append(QVariantMap{{QStringLiteral("value"), QVariant()}, {QStringLiteral("label"), emptyLabel}});
    for (const QVariant &option : options) {
        items.append(QVariantMap{{QStringLiteral("value"), optionField(option, "value")},
                                 {QStringLiteral("label"), optionField(option, "label").toString()}});
    }
    return items;
}

// Example: "abcd" becomes "abXYZcd" with the cursor at 5 and a limit of 5. The insertion is [2,
// 5), the other 4 characters leave room for 1, and the result is {3, 5}, which leaves "abXcd".
QPair<int, int> KitLogic::overflowFor(const QString &before, const QString &after, int cursor, int limit)
{
    const int size = int(after.size());
    if (limit <= 0 || size <= limit)
        return {0, 0};
    // Where the new text went in: it ends at the cursor when the text after
    // the cursor is the old text's end, as after typing or pasting;
    // otherwise between what the two texts share at either end.
    cursor = std::clamp(cursor, 0, size);
    int start = 0;
    int end = 0;
    const int tail = size - cursor;
    // The cursor settles cases the texts alone cannot: when "aa" becomes "aaa" with the cursor at
    // 1, the first letter is the new one, while sharedEnds would name the last.
    if (tail <= before.size() && before.endsWith(QStringView(after).mid(cursor))) {
        // The common start must stop before the tail in the old text, or characters after the
        // cursor would be counted twice.
        const int reach = std::min(cursor, int(before.size()) - tail);
        while (start < reach && before.at(start) == after.at(start))
            ++start;
        end = cursor;
    } else {
        const auto [prefix, suffix] = sharedEnds(before, after);
        start = prefix;
        end = size - suffix;
    }
    const int inserted = end - start;
    // Room is what the limit leaves beside the untouched text. It is 0 when that text alone is
    // already too long, so the whole insertion goes; a pure deletion inserts nothing and passes
    // the next test.
    const int room = std::max(0, limit - (size - inserted));
    if (inserted <= room)
        return {0, 0};
    int cut = start + room;
    // Half a character never stays.
    if (cut > start && after.at(cut - 1).isHighSurrogate())
        --cut;
    return {cut, end};
}

QPair<int, int> KitLogic::sharedEnds(const QString &before, const QString &after)
{
    const int shared = int(std::min(before.size(), after.size()));
    int prefix = 0;
    while (prefix < shared && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    // Stopping at shared - prefix keeps the two ends from overlapping: for "aa" and "aaa" the
    // prefix is 2 and the suffix 0.
    while (suffix < shared - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return {prefix, suffix};
}

int KitLogic::selectIndexFor(const QVariantList &options, const QVariant &value, bool withEmpty)
{
    const int offset = withEmpty ? 1 : 0;
    // An invalid or null value is not compared with the options; it goes straight to the empty
    // entry, or to -1.
    if (value.isValid() && !value.isNull()) {
        for (qsizetype i = 0; i < options.size(); ++i) {
            const QVariant candidate = optionField(options[i], "value");
            // QVariant's == converts between number types, so the types are compared first: an int
            // 1 does not select a double 1.0. Among equal options the first wins.
            if (candidate.metaType() == value.metaType() && candidate == value)
                return int(i) + offset;
        }
    }
    return withEmpty ? 0 : -1;
}

QVariantList KitLogic::avatarGradient(qint64 seed) const
{
    return toVariant(avatarGradientFor(seed));
}

QVariantList KitLogic::groupGradient(qint64 seed) const
{
    return toVariant(groupGradientFor(seed));
}

QVariantList KitLogic::coverGradient(qint64 seed) const
{
    return toVariant(coverGradientFor(seed));
}

void KitLogic::returnFocusAfter(QObject *popup)
{
    FocusReturn::install(popup);
}

bool KitLogic::sizesFromChildren(const QObject *item)
{
    // inherits() compares class names up the chain, so Row or ColumnLayout match through their
    // base class without Qt's private headers.
    return item && (item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout"));
}

} // namespace pelm
