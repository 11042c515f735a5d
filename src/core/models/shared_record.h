#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pelm {

// An optional record that copies share instead of duplicating: it reads as
// a std::optional of it does, and it is never changed in place (a new value
// is assigned whole). For a large record many rows carry, such as the
// sender of every message of a long conversation, where one copy per row
// would be most of what the rows weigh; and for one few rows have, which
// the others then hold no room for. Equal when both are empty or both hold
// equal values.
template<class T>
class SharedRecord {
public:
    SharedRecord() = default;
    SharedRecord(std::nullopt_t) {}
    SharedRecord(const T &value) : m_value(std::make_shared<const T>(value)) {}
    SharedRecord(T &&value) : m_value(std::make_shared<const T>(std::move(value))) {}
    SharedRecord(const std::optional<T> &value)
    {
        if (value)
            m_value = std::make_shared<const T>(*value);
    }
    SharedRecord(std::optional<T> &&value)
    {
        if (value)
            m_value = std::make_shared<const T>(std::move(*value));
    }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    const T &value() const
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    T value_or(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    void reset() { m_value.reset(); }

    // Whether this and `other` hold the very same copy.
    bool sharesWith(const SharedRecord &other) const { return m_value && m_value == other.m_value; }
    // Takes `other`'s copy when it holds an equal value, dropping its own.
    void shareEqual(const SharedRecord &other)
    {
        if (m_value && other.m_value && m_value != other.m_value && *m_value == *other.m_value)
            m_value = other.m_value;
    }

    bool operator==(const SharedRecord &other) const
    {
        if (m_value == other.m_value)
            return true;
        return m_value && other.m_value && *m_value == *other.m_value;
    }

private:
    std::shared_ptr<const T> m_value;
};

} // namespace pelm
