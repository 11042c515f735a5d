#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

namespace pelm {

class ApiClient;

// The service's profile requests: another user's profile, and the own
// profile's fields and pictures. Each answers the user of the answer's
// "data" object (an answer without one fails) and keeps nothing. User names
// go into paths as one encoded segment.
class ProfileRepository {
public:
    explicit ProfileRepository(ApiClient &api) : m_api(api) {}

    Job<User> fetchUser(QString username);
    // Sends the map exactly as given (a null value goes as JSON null).
    Job<User> updateProfile(Json changes);
    // The picked file is streamed under the field "avatar" or "cover"; a
    // file without a name goes as "avatar.jpg" or "cover.jpg".
    Job<User> uploadAvatar(UploadFile file);
    Job<User> uploadCover(UploadFile file);
    Job<User> removeAvatar();
    Job<User> removeCover();

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

extern const Provider<ProfileRepository> profileRepositoryProvider;

} // namespace pelm
