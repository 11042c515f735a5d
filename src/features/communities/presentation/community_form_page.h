#pragma once

#include "core/models/community.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/data/communities_repository.h"
#include "features/communities/presentation/forms/community_form_base.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pelm {

class CommunityController;

// The one form for a new community (no slug) and for the settings of an
// existing one. A new community goes up with its avatar in one request;
// the settings send only what changed, through the community's controller,
// so that its page and every community list follow. The avatar and the
// cover of an existing community change at once, apart from the form.
class CommunityFormPage : public pelm::CommunityRecordForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString slugText READ slugText WRITE setSlugText NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString privacy READ privacy NOTIFY fieldsChanged)
    Q_PROPERTY(QString postPolicy READ postPolicy NOTIFY fieldsChanged)
    Q_PROPERTY(QString privacyHint READ privacyHint NOTIFY fieldsChanged)
    Q_PROPERTY(QString postPolicyHint READ postPolicyHint NOTIFY fieldsChanged)
    // {value, label} of the two select fields.
    Q_PROPERTY(QVariantList privacyOptions READ privacyOptions CONSTANT)
    Q_PROPERTY(QVariantList postPolicyOptions READ postPolicyOptions CONSTANT)
    // "pelm.example/c/": the service's host before a community's address.
    Q_PROPERTY(QString slugPrefix READ slugPrefix CONSTANT)
    Q_PROPERTY(bool mediaBusy READ mediaBusy NOTIFY changed)
    // The pictures as they show: the avatar picked for a new community (a
    // local file), else the community's own; the name its placeholder
    // follows ("?" while nothing is typed).
    Q_PROPERTY(QString pickedAvatar READ pickedAvatarText NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString coverUrl READ coverUrl NOTIFY changed)
    Q_PROPERTY(QString avatarName READ avatarName NOTIFY avatarNameChanged)
    Q_PROPERTY(QString photoSubtitle READ photoSubtitle NOTIFY routeChanged)
    // The danger zone: only for one who may dissolve the community.
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(QStringList pictureFilters READ pictureFilters CONSTANT)

public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить.");
    static inline const QString pickerFailedText = QStringLiteral("Не удалось открыть галерею");
    static constexpr int maxNameLength = 100;
    static constexpr int maxSlugLength = 60;
    static constexpr int maxDescriptionLength = 1000;
    static constexpr int avatarWidth = 1024;
    static constexpr int coverWidth = 2048;

    explicit CommunityFormPage(QObject *parent = nullptr);
    ~CommunityFormPage() override;

    // The settings of the community of the slug; a new one without.
    bool isEdit() const override { return !slug().isEmpty(); }
    // Also while a save waits for the new community's avatar to be fitted.
    bool saving() const override { return CommunityRecordForm::saving() || m_saveWaits; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString slugText() const { return m_slugText; }
    void setSlugText(const QString &slug);
    QString description() const { return m_description; }
    void setDescription(const QString &description);
    QString privacy() const { return m_privacy; }
    QString postPolicy() const { return m_postPolicy; }
    QString privacyHint() const;
    QString postPolicyHint() const;
    static QVariantList privacyOptions();
    static QVariantList postPolicyOptions();
    static QString slugPrefix();
    bool mediaBusy() const { return m_mediaBusy || m_preparing; }
    QUrl pickedAvatar() const;
    QString pickedAvatarText() const { return pickedAvatar().toString(); }
    QString avatarUrl() const;
    QString coverUrl() const;
    QString avatarName() const;
    QString photoSubtitle() const;
    bool canDelete() const;
    static QStringList pictureFilters();

    // What the form sends now: everything for a new community; for an
    // existing one only what differs from the community it was filled from.
    CommunityDraft draft() const;
    std::optional<UploadFile> avatarFile() const { return m_avatar; }
    // The community shown: the latest the controller holds.
    std::optional<Community> shownCommunity() const;
    // The entries of the sheet of "avatar" or "cover", as showAppMenu takes
    // them.
    QVariantList mediaEntries(const QString &kind) const;

    // A choice of nothing keeps the defaults ("open", "everyone").
    Q_INVOKABLE void setPrivacy(const QVariant &value);
    Q_INVOKABLE void setPostPolicy(const QVariant &value);
    // A new community whose avatar is still being fitted goes once it is,
    // shown saving meanwhile.
    Q_INVOKABLE void save();
    // The sheet of a picture ("avatar" or "cover").
    Q_INVOKABLE void openMediaSheet(const QString &kind);
    // What the sheet answered: "gallery", "camera" or "remove".
    Q_INVOKABLE void chooseMedia(const QString &kind, const QString &choice);
    // The file the platform's dialog (or the camera) handed over for `kind`.
    Q_INVOKABLE void takePicture(const QString &kind, const QUrl &file);
    Q_INVOKABLE void deleteCommunity();

signals:
    void avatarNameChanged();
    // The screen opens the platform's file dialog for "avatar" or "cover".
    void pickRequested(const QString &kind);

protected:
    void onStart() override;
    QStringList shownKeys() const override;
    RecordLoad recordLoad() const override;
    void fill() override;

private:
    QString pictureFolder();
    Job<void> runPicture(QString kind, QString path);
    Job<void> runRemove(QString kind);
    Job<void> runDelete();

    QString m_name;
    QString m_slugText;
    QString m_description;
    QString m_privacy = QStringLiteral("open");
    QString m_postPolicy = QStringLiteral("everyone");
    // The avatar of a new community, fitted and waiting for the form.
    std::optional<UploadFile> m_avatar;
    // The community the fields were filled from, once.
    std::optional<Community> m_community;
    Handle<CommunityController> m_controller;
    // Where fitted and captured pictures lie; removed with the form.
    std::unique_ptr<QTemporaryDir> m_pictures;
    bool m_mediaBusy = false;
    bool m_preparing = false;
    // "Создать" was pressed while the avatar was being fitted.
    bool m_saveWaits = false;
};

} // namespace pelm
