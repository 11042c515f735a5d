#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"
#include "core/network/api_exception.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace pelm {

class ProfileRepository;
class Session;

// Where the own profile's editor stands: saving the fields, or changing a
// picture ("avatar" or "cover"), and the failure of the last operation.
struct ProfileEditState {
    bool isSaving = false;
    std::optional<QString> mediaBusy;
    std::optional<ApiException> error;

    struct Changes {
        std::optional<bool> isSaving;
        std::optional<QString> mediaBusy;
        std::optional<ApiException> error;
        bool clearMedia = false;
    };
    // Values not given stay, except the error: a copy without one has none.
    // `clearMedia` wins over a given picture.
    ProfileEditState copyWith(Changes changes) const;
    ProfileEditState copyWith() const { return copyWith(Changes{}); }
};

// Saves the own profile's changed fields and changes or removes its
// pictures; every answered user becomes the session's user. Nothing raises:
// a failure becomes the state's error and the operation answers false.
class ProfileEditController : public QObject {
    Q_OBJECT
public:
    ProfileEditController(ProfileRepository &repository, Session &session, QObject *parent = nullptr);

    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить. Попробуйте ещё раз.");
    static inline const QString mediaFailedText = QStringLiteral("Не удалось загрузить файл. Попробуйте ещё раз.");

    const ProfileEditState &state() const { return m_state; }

    void clearError();
    // Only the changed keys; nothing to save answers true without a request.
    Job<bool> save(Json changes);
    Job<bool> setAvatar(UploadFile file);
    Job<bool> setCover(UploadFile file);
    Job<bool> removeAvatar();
    Job<bool> removeCover();

signals:
    void stateChanged();

private:
    // `operation` starts only once the state shows the picture busy.
    Job<bool> changeMedia(QString kind, std::function<Job<User>()> operation);
    void apply(User user);
    void setState(ProfileEditState next);

    ProfileRepository &m_repository;
    Session &m_session;
    ProfileEditState m_state;
};

// Per account: the state outlives a closed editor, not the session.
extern const Provider<ProfileEditController> profileEditControllerProvider;

} // namespace pelm
