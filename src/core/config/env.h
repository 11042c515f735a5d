#pragma once

#include <QString>
#include <optional>

namespace pelm {

// The service's address. Compiled in; a run may point the client at another
// https address, or an http one on this machine, through PELM_API_BASE_URL.
class Env {
public:
    // The release label shown on the sign-in and about pages.
    static QString buildTag() { return QStringLiteral("v1.4.0"); }

    // "https://host" without a trailing slash.
    static QString apiBaseUrl();
    // The service's relative media paths made absolute against apiBaseUrl.
    static std::optional<QString> absolute(const std::optional<QString> &url);
    static QString absolute(const QString &url);

    // Validates an override; gives the normalised address or none with a
    // reason in `error`.
    static std::optional<QString> validateBaseUrl(const QString &candidate, QString *error = nullptr);

    // Tests only: replaces the address for this process.
    static void overrideBaseUrl(const QString &url);
};

} // namespace pelm
