#pragma once

#include "core/network/error_text.h"

#include <QString>

#include <exception>
#include <optional>

namespace pelm {

enum class AsyncStatus { loading, data, error };

// The state of something loaded from the service: loading, loaded or failed.
// Loading and failed states may still carry the data held before.
template<class T>
struct AsyncValue {
    static inline const QString fallbackErrorText = QStringLiteral("Что-то пошло не так.");

    AsyncStatus status = AsyncStatus::loading;
    std::optional<T> value;
    std::exception_ptr error;

    bool isLoading() const { return status == AsyncStatus::loading; }
    bool hasError() const { return status == AsyncStatus::error; }
    bool hasValue() const { return value.has_value(); }

    // The data, or the data held before; raises the failure when there is
    // none to fall back on, and gives none while the first load runs.
    std::optional<T> current() const
    {
        if (!value && status == AsyncStatus::error && error)
            std::rethrow_exception(error);
        return value;
    }

    // What the pages show for the failure: the service's message, else a
    // generic text.
    QString errorMessage() const
    {
        return status == AsyncStatus::error && error ? errorText(error, fallbackErrorText) : QString();
    }
};

} // namespace pelm
