/*
 * Runs the editor's save and picture operations against the repository and publishes their
 * progress as one state value. Each operation marks itself busy, awaits the repository, hands the
 * answered user to the session, then sets a state without the mark and with the failure, if there
 * was one. New states are made by copyWith and go through setState, which emits stateChanged.
 * Saving and picture changes have separate marks, so one that ends leaves the other's mark
 * standing.
 */
#include "features/profile/application/profile_edit_controller.h"

#include "core/providers/session.h"
#include "features/profile/data/profile_repository.h"

namespace pelm {

ProfileEditState ProfileEditState::copyWith(Changes changes) const
{
    ProfileEditState next;
    next.isSaving = changes.isSaving.value_or(isSaving);
    // An absent picture means "keep the old one", so clearing needs its own flag: with it set, the
    // assignment is skipped and `next` keeps its empty default.
    if (!changes.clearMedia)
        next.mediaBusy = changes.mediaBusy ? changes.mediaBusy : mediaBusy;
    next.error = std::move(changes.error);
    return next;
}

ProfileEditController::ProfileEditController(ProfileRepository &repository, Session &session, QObject *parent)
    : QObject(parent), m_repository(repository), m_session(session)
{
}

void ProfileEditController::clearError()
{
    // The plain copy drops the error and keeps the rest; without an error no signal goes out.
    if (m_state.error)
        setState(m_state.copyWith());
}

Job<bool> ProfileEditController::save(Json changes)
{
    if (!changes.is_object() || changes.empty())
        co_return true;
    setState(m_state.copyWith({.isSaving = true}));
    std::optional<ApiException> error;
    try {
        User user = co_await m_repository.updateProfile(std::move(changes));
        // Done before the saving mark is dropped, so a listener that sees saving end finds the new
        // user in the session.
        apply(std::move(user));
    } catch (const ApiException &failure) {
        error = failure;
    } catch (...) {
        error = ApiException(saveFailedText);
    }
    setState(m_state.copyWith({.isSaving = false, .error = std::move(error)}));
    co_return !m_state.error;
}

Job<bool> ProfileEditController::setAvatar(UploadFile file)
{
    // The file is captured by value: this is no coroutine, so its parameter is gone once the job
    // is returned, while the operation may still need it.
    return changeMedia(QStringLiteral("avatar"), [this, file] { return m_repository.uploadAvatar(file); });
}

Job<bool> ProfileEditController::setCover(UploadFile file)
{
    return changeMedia(QStringLiteral("cover"), [this, file] { return m_repository.uploadCover(file); });
}

Job<bool> ProfileEditController::removeAvatar()
{
    return changeMedia(QStringLiteral("avatar"), [this] { return m_repository.removeAvatar(); });
}

Job<bool> ProfileEditController::removeCover()
{
    return changeMedia(QStringLiteral("cover"), [this] { return m_repository.removeCover(); });
}

Job<bool> ProfileEditController::changeMedia(QString kind, std::function<Job<User>()> operation)
{
    setState(m_state.copyWith({.mediaBusy = kind}));
    std::optional<ApiException> error;
    try {
        User user = co_await operation();
        apply(std::move(user));
    } catch (const ApiException &failure) {
        error = failure;
    } catch (...) {
        // A removal that fails this way reads the same.
        error = ApiException(mediaFailedText);
    }
    setState(m_state.copyWith({.error = std::move(error), .clearMedia = true}));
    co_return !m_state.error;
}

void ProfileEditController::apply(User user)
{
    m_session.updateUser(std::move(user));
}

void ProfileEditController::setState(ProfileEditState next)
{
    m_state = std::move(next);
    emit stateChanged();
}

const Provider<ProfileEditController> profileEditControllerProvider{
    "profileEditController",
    [](ProviderContainer &c) {
        return std::make_unique<ProfileEditController>(c.read(profileRepositoryProvider), c.read(sessionProvider));
    },
    Lifetime::Account};

} // namespace pelm
