#pragma once

#include <QString>

#include <exception>

namespace pelm {

// The text every failure without a message of its own falls back to.
inline const QString kGenericErrorText = QStringLiteral("Что-то пошло не так. Попробуйте ещё раз.");

// What a failure tells the user: the service's message for an ApiException,
// else the fallback, else the generic text. Blank texts count as absent.
QString errorText(std::exception_ptr error, const QString &fallback = {});
QString errorText(const QString &message, const QString &fallback = {});

} // namespace pelm
