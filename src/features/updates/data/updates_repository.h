#pragma once

#include "core/models/account.h"
#include "core/providers/provider_container.h"

#include "core/utils/job.h"
#include <QString>

#include <optional>

namespace pelm {

class ApiClient;

// The platform whose releases this build offers: "windows" on Windows,
// "linux" elsewhere.
QString currentReleasePlatform();

// The service's newest builds.
class UpdatesRepository {
public:
    explicit UpdatesRepository(ApiClient &client) : m_client(client) {}

    // "GET" "/app/releases"; an absent body reads as an empty object.
    Job<AppReleases> releases();
    // The release of one platform from the same answer, or none when the
    // answer has no object for it.
    Job<std::optional<AppRelease>> releaseFor(QString platform);

    // Its requests stop at their next step once it is gone.
    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_client;
    Lifeline m_lifeline;
};

extern const Provider<UpdatesRepository> updatesRepositoryProvider;

} // namespace pelm
