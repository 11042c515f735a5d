#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace pelm {

// One value of an enumeration and the word that names it outside the code
// (in a view's property, a service's field).
template<class E>
struct Named {
    E value;
    const char *name;
};

// The value a word names in `table`; none for any other word.
template<class E, std::size_t N>
std::optional<E> valueNamed(const Named<E> (&table)[N], QStringView word)
{
    for (const Named<E> &entry : table) {
        if (word == QLatin1String(entry.name))
            return entry.value;
    }
    return std::nullopt;
}

// The word of a value in `table`; empty for a value the table lacks.
template<class E, std::size_t N>
QString nameOf(const Named<E> (&table)[N], E value)
{
    for (const Named<E> &entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return {};
}

} // namespace pelm
