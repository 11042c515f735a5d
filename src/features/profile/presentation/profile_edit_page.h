#pragma once

#include "core/models/user.h"
#include "core/network/upload_file.h"
#include "core/presentation/form_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/profile/application/profile_edit_draft.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class InterestsController;
class ProfileEditController;
class Session;

// The own profile's editor: the working copy of the signed-in user's fields,
// taken once as the editor opens, sent as only what changed; the avatar and
// the cover, changed or removed at once. The editor's controller holds what
// is being saved and the last failure, which shows under the field it names
// or, for anything no field shows, in the banner above the form.
class ProfileEditPage : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    // The fields' texts as the editor opened; the fields own them after that.
    Q_PROPERTY(QVariantMap initialTexts READ initialTexts NOTIFY opened)
    // Field key to the message shown under it; only keys that have one.
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(QString genderError READ genderError NOTIFY changed)
    Q_PROPERTY(QString relationshipError READ relationshipError NOTIFY changed)
    Q_PROPERTY(QString birthdayError READ birthdayError NOTIFY changed)
    // The service's word on "interest_ids", else on "interests".
    Q_PROPERTY(QString interestsError READ interestsError NOTIFY changed)
    Q_PROPERTY(QString usernameHelper READ usernameHelper NOTIFY draftChanged)
    // Field key to the most characters it takes; keys without a limit are absent.
    Q_PROPERTY(QVariantMap maxLengths READ maxLengths CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool avatarBusy READ avatarBusy NOTIFY changed)
    Q_PROPERTY(bool coverBusy READ coverBusy NOTIFY changed)
    // The picture card follows the session's user, never the working copy.
    // The avatar placeholder's seed (QML numbers are doubles).
    Q_PROPERTY(double userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY userChanged)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY userChanged)
    Q_PROPERTY(QStringList pictureFilters READ pictureFilters CONSTANT)
    // {value, label} of the select fields.
    Q_PROPERTY(QVariantList genderOptions READ genderOptions CONSTANT)
    Q_PROPERTY(QVariantList relationshipOptions READ relationshipOptions CONSTANT)
    // The stored value (undefined for none), also one no option has.
    Q_PROPERTY(QVariant gender READ gender NOTIFY draftChanged)
    Q_PROPERTY(QVariant relationshipStatus READ relationshipStatus NOTIFY draftChanged)
    Q_PROPERTY(bool hasBirthday READ hasBirthday NOTIFY draftChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY draftChanged)
    // PageState of the catalogue of interests.
    Q_PROPERTY(int interestsState READ interestsState NOTIFY interestsChanged)
    Q_PROPERTY(QString interestsFailure READ interestsFailure NOTIFY interestsChanged)
    // {id, name, selected} in the service's order.
    Q_PROPERTY(QVariantList interests READ interests NOTIFY interestsChanged)
    Q_PROPERTY(QString interestsSubtitle READ interestsSubtitle NOTIFY draftChanged)

public:
    static inline const QString pickerFailedText = QStringLiteral("Не удалось открыть галерею");
    static inline const QString savedText = QStringLiteral("Профиль сохранён");
    static inline const QString interestsFailedText = QStringLiteral("Не удалось загрузить интересы.");
    static inline const QString firstNameMissingText = QStringLiteral("Введите имя");
    static inline const QString usernameShortText = QStringLiteral("Не короче 3 знаков");
    static constexpr int avatarWidth = 1024;
    static constexpr int coverWidth = 2048;
    static constexpr int pictureQuality = 88;
    static constexpr int snackMs = 4000;

    explicit ProfileEditPage(QObject *parent = nullptr);
    ~ProfileEditPage() override;

    bool busy() const override;
    QString bannerText() const override;

    QVariantMap initialTexts() const;
    QVariantMap errors() const;
    QString errorFor(const QString &key) const { return errors().value(key).toString(); }
    QString genderError() const { return errorFor(QStringLiteral("gender")); }
    QString relationshipError() const { return errorFor(QStringLiteral("relationship_status")); }
    QString birthdayError() const { return errorFor(QStringLiteral("birthday")); }
    QString interestsError() const { return errorFor(QStringLiteral("interests")); }
    QString usernameHelper() const;
    static QVariantMap maxLengths();
    bool saving() const;
    bool avatarBusy() const { return busyWith(QStringLiteral("avatar")); }
    bool coverBusy() const { return busyWith(QStringLiteral("cover")); }
    double userId() const { return double(shownUser().id); }
    QString avatarUrl() const { return shownUser().avatarUrlOrEmpty(); }
    QString coverUrl() const { return shownUser().coverUrlOrEmpty(); }
    static QStringList pictureFilters();
    static QVariantList genderOptions();
    static QVariantList relationshipOptions();
    QVariant gender() const;
    QVariant relationshipStatus() const;
    bool hasBirthday() const;
    QString birthdayText() const;
    int interestsState() const;
    QString interestsFailure() const;
    QVariantList interests() const;
    QString interestsSubtitle() const;

    const ProfileEditDraft *draft() const { return m_draft ? &*m_draft : nullptr; }

    // The date sheet's range: from 1 January 1900 to the day of 24 hours
    // ago, so that neither today nor a later day can be picked.
    static QDate firstBirthday() { return QDate(1900, 1, 1); }
    static QDate lastBirthday(const QDateTime &now);
    // The day the date sheet opens on: the stored birthday, else the same
    // day 20 years back; always inside the range, whatever was stored.
    static QDate birthdayPickerStart(const std::optional<QDate> &stored, const QDateTime &now);
    // A picked picture as it goes up: no wider than `maxWidth` and a JPEG;
    // a JPEG that fits goes as it is, and so does a file that is no picture
    // Qt can read (the service judges it). None when there is no readable
    // file at `path`. Written into `folder`.
    static std::optional<UploadFile> preparePicture(const QString &path, const QString &folder, int maxWidth);

    Q_INVOKABLE void setText(const QString &key, const QString &text);
    // An option's value, or undefined for the empty entry.
    Q_INVOKABLE void setGender(const QVariant &value);
    Q_INVOKABLE void setRelationshipStatus(const QVariant &value);
    Q_INVOKABLE void pickBirthday();
    Q_INVOKABLE void clearBirthday();
    // Only "yyyy-MM-dd" and the date sheet's "yyyy-MM-ddTHH:mm" take.
    Q_INVOKABLE void setBirthday(const QString &day);
    Q_INVOKABLE void toggleInterest(qint64 id);
    Q_INVOKABLE void retryInterests();
    // The sheet of a picture ("avatar" or "cover"): from the gallery, from
    // the camera, or removed when there is one.
    Q_INVOKABLE void openPictureSheet(const QString &kind);
    // The file the platform's dialog handed over for `kind`.
    Q_INVOKABLE void takePicture(const QString &kind, const QUrl &file);
    // Checks the name and the user name, then saves what changed and
    // leaves; false when a check failed or something is still running.
    Q_INVOKABLE bool save();

signals:
    // The screen opens the platform's file dialog for "avatar" or "cover".
    void pickRequested(const QString &kind);
    void opened();
    void draftChanged();
    void userChanged();
    void interestsChanged();

protected:
    void onStart() override;
    const ApiException *currentError() const override;

private:
    User shownUser() const;
    bool busyWith(const QString &kind) const;
    bool mediaBusy() const;
    Job<void> runSave(Json changes);
    Job<void> changePicture(QString kind, QString path);
    void removePicture(const QString &kind);
    void followController();

    Session &m_session;
    Guarded<ProfileEditController> m_controller;
    Guarded<InterestsController> m_interests;
    std::optional<ProfileEditDraft> m_draft;
    // The picture being made ready to go up, before the controller has it.
    std::optional<QString> m_preparing;
    QString m_firstNameCheck;
    QString m_usernameCheck;
};

} // namespace pelm
