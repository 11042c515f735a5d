#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace pelm {

// Key order is kept so that a copied body reads back as the service sent it.
using Json = nlohmann::ordered_json;

// A record whose strict key held the wrong kind of value. Deliberately not an
// ApiException: the answer arrived, it just cannot be trusted as a whole.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string &what) : std::runtime_error(what) {}
};

// Lenient coercions: they never throw.
std::optional<qint64> parseInt(const Json &value);
bool parseBool(const Json &value);
QList<qint64> parseInts(const Json &value);
QStringList parseStrings(const Json &value);
std::optional<Json> parseMap(const Json &value);
std::optional<QDateTime> parseDate(const Json &value);

// Reads the object elements of an array with `reader`; other elements are
// skipped. A failing reader fails the whole list.
template<class Reader>
auto parseList(const Json &value, Reader &&reader) -> QList<decltype(reader(value))>
{
    QList<decltype(reader(value))> out;
    if (!value.is_array())
        return out;
    out.reserve(qsizetype(value.size()));
    for (const Json &element : value) {
        if (element.is_object())
            out.push_back(reader(element));
    }
    return out;
}

QString toQString(const Json &text);
// A value as text: a text unchanged, a real number in its usual decimal form
// (1.0 gives "1.0", never an exponent), anything else as its JSON.
QString textForm(const Json &value);

// Field readers over one object, one per value kind of the record tables.
// `object` may be anything; a non-object reads as if every key were absent.
namespace field {

const Json &at(const Json &object, std::string_view key);
bool has(const Json &object, std::string_view key);

std::optional<QString> text(const Json &object, std::string_view key);
QString text(const Json &object, std::string_view key, const QString &fallback);
QString requiredText(const Json &object, std::string_view key);
qint64 requiredInt(const Json &object, std::string_view key);
std::optional<qint64> strictInt(const Json &object, std::string_view key);
std::optional<bool> strictBool(const Json &object, std::string_view key);
std::optional<qint64> lenientInt(const Json &object, std::string_view key);
qint64 lenientInt(const Json &object, std::string_view key, qint64 fallback);
bool flag(const Json &object, std::string_view key);
bool trueOnly(const Json &object, std::string_view key);
std::optional<QDateTime> date(const Json &object, std::string_view key);
QStringList texts(const Json &object, std::string_view key);
QList<qint64> ints(const Json &object, std::string_view key);
std::optional<QString> media(const Json &object, std::string_view key);

template<class Reader>
auto list(const Json &object, std::string_view key, Reader &&reader)
{
    return parseList(at(object, key), std::forward<Reader>(reader));
}

// A nested record: its reader on the value when it is an object, else none.
template<class Reader>
auto nested(const Json &object, std::string_view key, Reader &&reader)
    -> std::optional<decltype(reader(object))>
{
    const Json &value = at(object, key);
    if (!value.is_object())
        return std::nullopt;
    return reader(value);
}

} // namespace field

// Serialises a JSON value for a request body.
QByteArray toBytes(const Json &value);

} // namespace pelm
