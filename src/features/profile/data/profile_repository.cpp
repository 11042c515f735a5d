/*
 * Turns each profile operation into one HTTP request through the API client and reads the answer
 * into a User with userOf. Uploads first build a form with pictureForm. Nothing is caught here, so
 * a failed request or an answer that cannot be read surfaces where the job is awaited.
 */
#include "features/profile/data/profile_repository.h"

#include "core/network/answer_readers.h"
#include "core/network/api_client.h"
#include "core/providers/root_providers.h"

namespace pelm {

namespace {

User userOf(const ApiResponse &response)
{
    return User::fromJson(dataObject(response.data));
}

// A picture straight from the picker may have no name; the service still
// wants one to take the part for a file.
MultipartForm pictureForm(const UploadFile &file, const QString &field)
{
    // The fallback name is set on this local part only; the caller's file is const and keeps its
    // empty name.
    MultipartFile part = file.part(field);
    if (part.fileName.isEmpty())
        part.fileName = field + QStringLiteral(".jpg");
    return MultipartForm{{}, {part}};
}

} // namespace

Job<User> ProfileRepository::fetchUser(QString username)
{
    co_return userOf(co_await m_api.get(QStringLiteral("/users/") + pathSegment(username)));
}

Job<User> ProfileRepository::updateProfile(Json changes)
{
    co_return userOf(co_await m_api.patch(QStringLiteral("/me/profile"), std::move(changes)));
}

Job<User> ProfileRepository::uploadAvatar(UploadFile file)
{
    MultipartForm form = pictureForm(file, QStringLiteral("avatar"));
    co_return userOf(co_await m_api.post(QStringLiteral("/me/avatar"), std::move(form)));
}

Job<User> ProfileRepository::uploadCover(UploadFile file)
{
    MultipartForm form = pictureForm(file, QStringLiteral("cover"));
    co_return userOf(co_await m_api.post(QStringLiteral("/me/cover"), std::move(form)));
}

Job<User> ProfileRepository::removeAvatar()
{
    // A removal is read as a user just like an upload, which lets the edit controller treat both
    // the same way and pass the result to the session.
    co_return userOf(co_await m_api.del(QStringLiteral("/me/avatar")));
}

Job<User> ProfileRepository::removeCover()
{
    co_return userOf(co_await m_api.del(QStringLiteral("/me/cover")));
}

const Provider<ProfileRepository> profileRepositoryProvider{
    "profileRepository",
    [](ProviderContainer &c) { return std::make_unique<ProfileRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
