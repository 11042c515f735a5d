/*
 * Turns loosely typed JSON values into Qt types in two layers. The parse functions coerce one
 * value and answer none, false or an empty list when it does not fit, while the readers in `field`
 * look a key up through `at` and hand its value on. Readers differ in strictness: the strict ones
 * throw a FormatError naming the key on a wrong kind, the lenient ones pass the value to a parse
 * function. An absent key, an explicit null and a non-object all reach the readers as the same
 * shared null value.
 */
#include "core/models/json_utils.h"

#include "core/config/env.h"

#include <QTimeZone>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace pelm {

namespace {

// Gives `at` something to refer to when there is no value, so that it can return a reference in
// every case.
const Json &nullJson()
{
    static const Json value;
    return value;
}

[[noreturn]] void fail(std::string_view key, const char *expected)
{
    throw FormatError(std::string("key \"") + std::string(key) + "\": expected " + expected);
}

// The whole text must be one number: " -0x10 " gives -16, while "12a", "1.5" and "" give none.
std::optional<qint64> intFromText(const std::string &raw)
{
    // White space around an optional sign and digits; "0x" reads hexadecimal.
    std::string_view text(raw);
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no plus, and no minus for an
    // unsigned type. Only one is taken, so "--5" fails below.
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // from_chars does not skip a hexadecimal prefix itself. A bare "0x" stays decimal and is
    // refused because parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    // Parse the magnitude unsigned so that the most negative value still fits.
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The error covers a missing digit or more than 64 bits; the end check refuses anything left
    // after the digits.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto maxPositive = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    // The negative range reaches one further than the positive. That last magnitude,
    // 9223372036854775808, has no positive qint64 to negate, so the minimum is returned directly.
    if (negative) {
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -static_cast<qint64>(magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return static_cast<qint64>(magnitude);
}

QString realText(double value)
{
    // The usual decimal form: no exponent, and ".0" kept on whole numbers
    // (1.0 stays "1.0", 1e-07 gives "0.0000001").
    if (value == std::trunc(value))
        return QString::number(value, 'f', 1);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// The value must be a string: get_ref throws nlohmann's own type error otherwise, not a
// FormatError, so callers check the kind first.
QString toQString(const Json &text)
{
    const auto &s = text.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return toQString(value);
    if (value.is_number_float())
        return realText(value.get<double>());
    // Invalid UTF-8 inside the value becomes a replacement character; the default handler would
    // throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<qint64> parseInt(const Json &value)
{
    if (value.is_number_integer()) {
        // An unsigned value above the qint64 maximum would turn negative in a plain conversion, so
        // it is compared while still unsigned.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return static_cast<qint64>(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double d = std::trunc(value.get<double>());
        // The bound is 2^63 as a double. It is excluded above, where qint64 ends one lower, and
        // allowed below, where it is exactly the minimum. Casting a value outside the range would
        // be undefined.
        if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (value.is_string())
        return intFromText(value.get_ref<const std::string &>());
    return std::nullopt;
}

// Only one counts as true among numbers, so 2 is false; texts are compared exactly, so "True" and
// " 1" are false.
bool parseBool(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer())
        return value.is_number_unsigned() ? value.get<std::uint64_t>() == 1 : value.get<std::int64_t>() == 1;
    if (value.is_number_float())
        return value.get<double>() == 1.0;
    if (value.is_string()) {
        const auto &s = value.get_ref<const std::string &>();
        return s == "1" || s == "true";
    }
    return false;
}

// Unreadable elements are dropped, so positions may shift: [1, "x", "0x10"] gives 1 and 16.
QList<qint64> parseInts(const Json &value)
{
    QList<qint64> out;
    if (!value.is_array())
        return out;
    for (const Json &element : value) {
        if (auto n = parseInt(element))
            out.push_back(*n);
    }
    return out;
}

// Unlike parseInts this keeps an entry for each element, a null becoming the text "null".
QStringList parseStrings(const Json &value)
{
    QStringList out;
    if (!value.is_array())
        return out;
    for (const Json &element : value)
        out.push_back(textForm(element));
    return out;
}

std::optional<Json> parseMap(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    return value;
}

std::optional<QDateTime> parseDate(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = toQString(value);
    // The whole text, nothing around it; a zone only after a time of day.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?)")));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks digits only; a day such as 30 February is refused here.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int msec = 0;
    // Padding makes a short fraction count as tenths or hundredths: "5" becomes "500", and "1239"
    // is cut to "123".
    if (m.hasCaptured(7)) {
        // Fractions finer than milliseconds are cut, not rounded.
        const QString fraction = (m.captured(7) + QStringLiteral("00")).left(3);
        msec = fraction.toInt();
    }
    // Groups that did not match read as empty and convert to 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    // "-05:30" gives the digits "0530", then 5 hours and 30 minutes, an offset of -19800 seconds.
    // "+03" has no minutes and counts them as 0.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
}

QByteArray toBytes(const Json &value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace field {

// The reference points into `object` or at the shared null, so it must not outlive `object`.
const Json &at(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullJson();
    auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

// True for a key that holds null, which `at` cannot tell from an absent one.
bool has(const Json &object, std::string_view key)
{
    return object.is_object() && object.contains(key);
}

std::optional<QString> text(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        fail(key, "a text");
    return toQString(value);
}

// The fallback stands in for an absent or null value only; a wrong kind still throws.
QString text(const Json &object, std::string_view key, const QString &fallback)
{
    return text(object, key).value_or(fallback);
}

QString requiredText(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    if (!value.is_string())
        fail(key, "a text");
    return toQString(value);
}

qint64 requiredInt(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    // This check keeps out "5" and 5.0, which parseInt would accept. After it, parseInt can fail
    // only on range.
    if (!value.is_number_integer())
        fail(key, "an integer");
    auto n = parseInt(value);
    if (!n)
        fail(key, "an integer in range");
    return *n;
}

// As requiredInt, but absent or null gives none.
std::optional<qint64> strictInt(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number_integer())
        fail(key, "an integer");
    auto n = parseInt(value);
    if (!n)
        fail(key, "an integer in range");
    return n;
}

std::optional<bool> strictBool(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_boolean())
        fail(key, "true or false");
    return value.get<bool>();
}

std::optional<qint64> lenientInt(const Json &object, std::string_view key)
{
    return parseInt(at(object, key));
}

qint64 lenientInt(const Json &object, std::string_view key, qint64 fallback)
{
    return parseInt(at(object, key)).value_or(fallback);
}

// Accepts what parseBool does, such as 1 or "true"; trueOnly takes nothing but a JSON true.
bool flag(const Json &object, std::string_view key)
{
    return parseBool(at(object, key));
}

bool trueOnly(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    return value.is_boolean() && value.get<bool>();
}

std::optional<QDateTime> date(const Json &object, std::string_view key)
{
    return parseDate(at(object, key));
}

QStringList texts(const Json &object, std::string_view key)
{
    return parseStrings(at(object, key));
}

QList<qint64> ints(const Json &object, std::string_view key)
{
    return parseInts(at(object, key));
}

// A text goes through Env::absolute before it is returned; absent or null gives none without
// reaching it.
std::optional<QString> media(const Json &object, std::string_view key)
{
    const Json &value = at(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        fail(key, "a text address");
    return Env::absolute(toQString(value));
}

} // namespace field

} // namespace pelm
