#pragma once

#include "core/models/user.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

namespace pelm {

class ApiClient;

// The service's profile requests. So far what messaging needs: another
// user's profile by user name, which goes into the path as one encoded
// segment.
class ProfileRepository {
public:
    explicit ProfileRepository(ApiClient &api) : m_api(api) {}

    Job<User> fetchUser(QString username);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<ProfileRepository> profileRepositoryProvider;

} // namespace pelm
