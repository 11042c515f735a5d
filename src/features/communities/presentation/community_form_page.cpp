/*
 * Backs one form that either creates a community or edits an existing one, with isEdit() choosing
 * the path at nearly every step. When editing, a controller supplies the record, fill() copies it
 * into the fields and keeps a snapshot, and draft() sends only what differs from that snapshot.
 * When creating, draft() sends all the shown fields together with the avatar picked so far.
 * Pictures are first fitted off the thread, then uploaded at once for an existing community or
 * held for the draft of a new one. A save pressed during that fitting is remembered and queued
 * once the avatar is ready.
 */
#include "features/communities/presentation/community_form_page.h"

#include "core/config/env.h"
#include "core/models/profile_options.h"
#include "core/navigation/app_routes.h"
#include "core/network/error_text.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/community_list_controller.h"
#include "features/communities/presentation/forms/community_form_picture.h"

#include <QCoroFuture>

namespace pelm {

namespace {

const QString kAvatar = QStringLiteral("avatar");
const QString kCover = QStringLiteral("cover");
const QString kOpen = QStringLiteral("open");
const QString kEveryone = QStringLiteral("everyone");

// Turns the options into value and label maps, a form QML can read by key.
QVariantList optionList(const QList<ProfileOption> &options)
{
    QVariantList list;
    for (const ProfileOption &option : options)
        list.push_back(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

QString chosenOr(const QVariant &value, const QString &fallback)
{
    // Invalid, null and empty values all end in the fallback, so clearing a choice never leaves
    // the field blank.
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    return text.isEmpty() ? fallback : text;
}

// The value goes only when it differs from what the community has.
std::optional<QString> unlessSame(const QString &value, const QString &stored)
{
    // An absent value means "unchanged" to the draft: "Chess" against "Chess" gives nothing,
    // "Chess club" against "Chess" gives the new text.
    return value == stored ? std::nullopt : std::optional<QString>(value);
}

// Runs for the account, not for the form: a community the service made
// reaches every list even when the form was closed while it was being made.
// Gives the new community's page, in the form's place.
Job<FormExit> createCommunity(CommunitiesRepository *repository, ProviderContainer *container, CommunityDraft draft)
{
    const Community created = co_await repository->create(std::move(draft));
    // Reached only when the creation succeeded; an exception from the await above leaves the lists
    // as they are.
    container->read(communityListSyncProvider).invalidateAll();
    co_return FormExit{AppRoutes::communityPath(created.slug), FormExit::Move::replace};
}

// The settings, then back to the community's page; under a new address that
// page alone is left to go back from, as the old one leads nowhere now.
Job<FormExit> saveSettings(CommunityController *controller, CommunityDraft draft, QString slug)
{
    Job<void> saving = controller->save(std::move(draft));
    co_await saving;
    // Read after the save, because the address may have changed with it. Opened as "chess" and
    // saved as "chess-club", the form resets to the new page; with the address unchanged it just
    // goes back.
    const std::optional<Community> saved = controller->current();
    if (saved && saved->slug != slug)
        co_return FormExit{AppRoutes::communityPath(saved->slug), FormExit::Move::reset};
    co_return FormExit{AppRoutes::communityPath(slug), FormExit::Move::back};
}

} // namespace

CommunityFormPage::CommunityFormPage(QObject *parent)
    : CommunityRecordForm({QStringLiteral("name"), QStringLiteral("slug"), QStringLiteral("description"),
                           QStringLiteral("privacy"), QStringLiteral("post_policy")},
                          saveFailedText, QStringLiteral("Новое сообщество"), QStringLiteral("Настройки сообщества"),
                          parent, QStringLiteral("Настройки"))
{
}

CommunityFormPage::~CommunityFormPage() = default;

void CommunityFormPage::onStart()
{
    // A new community has no record to load, so m_controller stays empty and recordLoad() reports
    // its default.
    if (!isEdit())
        return;
    m_controller = container().acquire(communityProvider, slug());
    // A picture changed meanwhile shows at once.
    connect(m_controller.get(), &CommunityController::stateChanged, this, [this] {
        follow();
        emit avatarNameChanged();
    });
    // The controller may already hold the community when acquired, in which case no signal need
    // come; this first call picks up that state.
    follow();
    emit avatarNameChanged();
}

CommunityRecordForm::RecordLoad CommunityFormPage::recordLoad() const
{
    if (!m_controller)
        return {};
    return {m_controller->hasCommunity(), m_controller->hasError(), m_controller->state().error};
}

void CommunityFormPage::fill()
{
    const Community community = m_controller->communityOrEmpty();
    // The snapshot draft() compares against. It has to come from the same copy as the fields, or
    // an untouched form would look edited.
    m_community = community;
    m_name = community.name;
    m_slugText = community.slug;
    m_description = community.descriptionOrEmpty();
    // draft() uses the same fallback for the stored side, so a community without a privacy value
    // does not count as changed when the field is left alone.
    m_privacy = community.privacy.value_or(kOpen);
    m_postPolicy = community.postPolicy.value_or(kEveryone);
}

QStringList CommunityFormPage::shownKeys() const
{
    QStringList keys = fieldKeys();
    // A new community gets its address from the service: no field for it.
    if (!isEdit())
        keys.removeAll(QStringLiteral("slug"));
    return keys;
}

void CommunityFormPage::setName(const QString &name)
{
    // Compared with what was actually kept, not with the input, so the avatar's name is announced
    // only when m_name really changed.
    const QString before = m_name;
    keepText(m_name, name, maxNameLength);
    if (m_name != before)
        emit avatarNameChanged();
}

void CommunityFormPage::setSlugText(const QString &slug)
{
    keepText(m_slugText, slug, maxSlugLength);
}

void CommunityFormPage::setDescription(const QString &description)
{
    keepText(m_description, description, maxDescriptionLength);
}

void CommunityFormPage::setPrivacy(const QVariant &value)
{
    m_privacy = chosenOr(value, kOpen);
    emit fieldsChanged();
}

void CommunityFormPage::setPostPolicy(const QVariant &value)
{
    m_postPolicy = chosenOr(value, kEveryone);
    emit fieldsChanged();
}

QString CommunityFormPage::privacyHint() const
{
    if (m_privacy == QLatin1String("closed"))
        return QStringLiteral("Читают все, вступают по заявке");
    if (m_privacy == QLatin1String("private"))
        return QStringLiteral("Видно только участникам, вход по приглашению");
    // Open, and any value not named above, gets this hint.
    return QStringLiteral("Вступают и читают все");
}

QString CommunityFormPage::postPolicyHint() const
{
    return m_postPolicy == QLatin1String("staff") ? QStringLiteral("Записи участников уходят на рассмотрение руководству")
                                                  : QStringLiteral("Записи участников встают на стену сразу");
}

QVariantList CommunityFormPage::privacyOptions()
{
    return optionList(ProfileOptions::communityPrivacy());
}

QVariantList CommunityFormPage::postPolicyOptions()
{
    return optionList(ProfileOptions::postPolicy());
}

QString CommunityFormPage::slugPrefix()
{
    // Only the host of the base URL is used; its scheme, port and path are dropped.
    return QUrl(Env::apiBaseUrl()).host() + QStringLiteral("/c/");
}

std::optional<Community> CommunityFormPage::shownCommunity() const
{
    // The controller's live record wins over the snapshot, so a picture changed while the form is
    // open shows without altering what draft() compares with. The snapshot serves when the
    // controller has no community at hand.
    if (m_controller && m_controller->hasCommunity())
        return m_controller->communityOrEmpty();
    return m_community;
}

QUrl CommunityFormPage::pickedAvatar() const
{
    // A local preview exists only while creating; when editing, the picture shown comes from
    // avatarUrl().
    return !isEdit() && m_avatar ? QUrl::fromLocalFile(m_avatar->path) : QUrl();
}

QString CommunityFormPage::avatarUrl() const
{
    const auto community = shownCommunity();
    return community ? community->avatarUrlOrEmpty() : QString();
}

QString CommunityFormPage::coverUrl() const
{
    const auto community = shownCommunity();
    return community ? community->coverUrlOrEmpty() : QString();
}

QString CommunityFormPage::avatarName() const
{
    // Editing shows the stored name, not the one being typed; a new community follows the typed
    // name, with "?" until there is one.
    if (isEdit()) {
        const auto community = shownCommunity();
        return community ? community->name : QString();
    }
    return m_name.isEmpty() ? QStringLiteral("?") : m_name;
}

QString CommunityFormPage::photoSubtitle() const
{
    return isEdit() ? QStringLiteral("Меняются сразу по тапу") : QStringLiteral("Аватар — до 4 МБ");
}

bool CommunityFormPage::canDelete() const
{
    const auto community = shownCommunity();
    // Both the edit mode and the permission carried by the record are required.
    return isEdit() && community && community->can.delete_;
}

QStringList CommunityFormPage::pictureFilters()
{
    return {QStringLiteral("Изображения (*.jpg *.jpeg *.png *.webp *.gif *.bmp)")};
}

CommunityDraft CommunityFormPage::draft() const
{
    CommunityDraft out;
    // With nothing stored to compare against, the whole form goes, including the avatar if one was
    // picked.
    if (!isEdit()) {
        out.name = m_name.trimmed();
        out.description = m_description.trimmed();
        out.privacy = m_privacy;
        out.postPolicy = m_postPolicy;
        out.avatar = m_avatar;
        return out;
    }
    // Without a snapshot the draft stays empty, which save() takes as nothing to send.
    if (!m_community)
        return out;
    const Community &stored = *m_community;
    // Both sides are trimmed, so a stored "Chess " left untouched is not sent as a rename.
    out.name = unlessSame(m_name.trimmed(), stored.name.trimmed());
    out.slug = unlessSame(m_slugText.trimmed(), stored.slug.trimmed());
    // Emptied, it goes as empty text: that is how a description is removed.
    out.description = unlessSame(m_description.trimmed(), stored.descriptionOrEmpty().trimmed());
    out.privacy = unlessSame(m_privacy, stored.privacy.value_or(kOpen));
    out.postPolicy = unlessSame(m_postPolicy, stored.postPolicy.value_or(kEveryone));
    return out;
}

void CommunityFormPage::save()
{
    // Drops a second press while a save runs, and any press before the record is ready.
    if (saving() || state() != PageState::ready)
        return;
    emit releaseFocus();
    // The avatar being fitted goes with the new community: the save waits
    // for it rather than leaving it behind.
    if (!isEdit() && m_preparing) {
        // runPicture() queues this save again once the avatar is fitted, or forgets it if the
        // fitting fails.
        m_saveWaits = true;
        emit changed();
        return;
    }
    CommunityDraft next = draft();
    // Nothing differs from the snapshot, so the form closes without a request.
    if (isEdit() && next.isEmpty()) {
        navigator().back(AppRoutes::communityPath(slug()));
        return;
    }
    if (!isEdit()) {
        // The job receives the repository and the container rather than the form, so it does not
        // depend on the form's members.
        runSave(createCommunity(&container().read(communitiesRepositoryProvider), &container(), std::move(next)),
                QStringLiteral("Сообщество создано"));
        return;
    }
    // slug() is the address the form was opened with, not the text in the field; saveSettings()
    // needs it to tell whether the address moved.
    runSave(saveSettings(m_controller.get(), std::move(next), slug()), QStringLiteral("Настройки сохранены"));
}

QVariantList CommunityFormPage::mediaEntries(const QString &kind) const
{
    const bool avatar = kind == kAvatar;
    QVariantList entries{menuEntry(QStringLiteral("Выбрать из галереи"), "images", "gallery")};
    if (communityFormHasCamera())
        entries << menuEntry(QStringLiteral("Снять на камеру"), "camera", "camera");
    // Removal is offered only when there is something to remove: the avatar picked locally for a
    // new community, or a non-empty stored URL for an existing one.
    bool removable = false;
    if (!isEdit())
        removable = avatar && m_avatar.has_value();
    else
        removable = !(avatar ? avatarUrl() : coverUrl()).isEmpty();
    if (removable) {
        entries << menuEntry(avatar ? QStringLiteral("Удалить аватар") : QStringLiteral("Удалить обложку"), "trash",
                             "remove", MenuTone::danger);
    }
    return entries;
}

void CommunityFormPage::openMediaSheet(const QString &kind)
{
    // The kind arrives as text, so anything other than the avatar or the cover is turned away
    // here.
    if (mediaBusy() || (kind != kAvatar && kind != kCover))
        return;
    // A community that does not exist yet has no cover to set.
    if ((!isEdit() && kind == kCover) || (isEdit() && !m_community))
        return;
    Dialogs::showAppMenu(view(), mediaEntries(kind), this,
                         [this, kind](const QVariant &chosen) { chooseMedia(kind, chosen.toString()); });
}

void CommunityFormPage::chooseMedia(const QString &kind, const QString &choice)
{
    // Repeated from openMediaSheet(), since picture work may have begun while the menu was open.
    if (mediaBusy() || (kind != kAvatar && kind != kCover))
        return;
    if (choice == QLatin1String("gallery")) {
        emit pickRequested(kind);
    } else if (choice == QLatin1String("camera")) {
        if (!communityFormHasCamera()) {
            showSnack(this, pickerFailedText);
            return;
        }
        const QVariantMap options{{QStringLiteral("title"), kind == kAvatar ? QStringLiteral("Аватар")
                                                                             : QStringLiteral("Обложка")},
                                  {QStringLiteral("folder"), pictureFolder()}};
        // A path converts to an empty map, so "failed" reads as false and the path branch runs; an
        // empty result ends in neither branch.
        Dialogs::open(view(), QStringLiteral("CommunityFormCameraSheet.qml"), options, this,
                      [this, kind](const QVariant &result) {
                          // A path, a failure, or nothing when dismissed.
                          if (result.toMap().value(QStringLiteral("failed")).toBool())
                              showSnack(this, pickerFailedText);
                          else if (const QString path = result.toString(); !path.isEmpty())
                              takePicture(kind, QUrl::fromLocalFile(path));
                      });
    } else if (choice == QLatin1String("remove")) {
        // A picked avatar was never uploaded, so dropping it locally is enough; an existing
        // community's picture has to be removed through the controller.
        if (!isEdit()) {
            m_avatar.reset();
            emit changed();
        } else {
            runRemove(kind);
        }
    }
}

QString CommunityFormPage::pictureFolder()
{
    // Made on first need; later calls return the same folder, shared by camera shots and fitted
    // pictures.
    if (!m_pictures)
        m_pictures = std::make_unique<QTemporaryDir>();
    return m_pictures->path();
}

void CommunityFormPage::takePicture(const QString &kind, const QUrl &file)
{
    // Checked again because the picker or camera answers later, when other picture work may be
    // running.
    if (mediaBusy() || (kind != kAvatar && kind != kCover) || file.isEmpty())
        return;
    if ((!isEdit() && kind == kCover) || (isEdit() && !m_community))
        return;
    // The fitting works on a file path, so a URL that is not a local file is refused.
    if (!file.isLocalFile()) {
        showSnack(this, pickerFailedText);
        return;
    }
    runPicture(kind, file.toLocalFile());
}

// Fits the picture first, then keeps it for the draft or uploads it. The kind and path are taken
// by value because the caller's strings may be gone when the coroutine resumes.
Job<void> CommunityFormPage::runPicture(QString kind, QString path)
{
    const bool avatar = kind == kAvatar;
    m_preparing = true;
    emit changed();
    QFuture<std::optional<UploadFile>> fitting =
        fitCommunityPictureOffThread(path, pictureFolder(), avatar ? avatarWidth : coverWidth,
                                     avatar ? QStringLiteral("avatar.jpg") : QStringLiteral("cover.jpg"));
    const std::optional<UploadFile> picked = co_await fitting;
    // Cleared before a waiting save is queued; otherwise save() would see the fitting still
    // running and wait again.
    m_preparing = false;
    if (!picked) {
        // A save that waited goes only with the avatar it waited for.
        m_saveWaits = false;
        emit changed();
        showSnack(this, pickerFailedText);
        co_return;
    }
    emit changed();
    if (!isEdit()) {
        // Nothing goes up yet: the avatar travels with the new community.
        m_avatar = picked;
        emit changed();
        // A save that waited goes now, from the event loop rather than from
        // this job: the creation is the account's, not called off with the
        // form's jobs.
        if (m_saveWaits) {
            // With the form as context, Qt drops the queued call if the form is destroyed before
            // it runs.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Reset before save() so that one press leads to one save.
                    m_saveWaits = false;
                    save();
                },
                Qt::QueuedConnection);
        }
        co_return;
    }
    m_mediaBusy = true;
    emit changed();
    try {
        // A handle of its own keeps the controller held until the upload ends, even if
        // m_controller changes meanwhile.
        const Handle<CommunityController> controller = m_controller;
        // The optional lets either branch create its job while a single await below serves both.
        std::optional<Job<void>> upload;
        if (avatar)
            upload.emplace(controller->setAvatar(*picked));
        else
            upload.emplace(controller->setCover(*picked));
        co_await *upload;
    } catch (...) {
        showError(this, std::current_exception());
    }
    // Reached after success and after a caught error alike, so a failed upload does not leave the
    // form busy.
    m_mediaBusy = false;
    emit changed();
}

// Called for an existing community only, as chooseMedia() handles the unsent avatar itself. It
// holds the controller and clears the busy flag the same way runPicture() does.
Job<void> CommunityFormPage::runRemove(QString kind)
{
    m_mediaBusy = true;
    emit changed();
    try {
        const Handle<CommunityController> controller = m_controller;
        std::optional<Job<void>> removing;
        if (kind == kAvatar)
            removing.emplace(controller->removeAvatar());
        else
            removing.emplace(controller->removeCover());
        co_await *removing;
    } catch (...) {
        showError(this, std::current_exception());
    }
    m_mediaBusy = false;
    emit changed();
}

void CommunityFormPage::deleteCommunity()
{
    const auto community = shownCommunity();
    // The permission is read from the live record at the moment of the press, and the name in the
    // question comes from that record too.
    if (!canDelete() || !community)
        return;
    const QVariantMap options{
        {QStringLiteral("title"), QStringLiteral("Распустить «") + community->name + QStringLiteral("»?")},
        {QStringLiteral("message"), QStringLiteral("Удалятся записи, галерея и само сообщество. Отменить нельзя.")},
        {QStringLiteral("action"), QStringLiteral("Распустить")},
        {QStringLiteral("danger"), true}};
    // The deletion starts only from the confirmation's callback; dismissing the question changes
    // nothing.
    confirmThen(options, [this] { runDelete(); });
}

Job<void> CommunityFormPage::runDelete()
{
    try {
        const Handle<CommunityController> controller = m_controller;
        Job<void> removing = controller->deleteCommunity();
        // The message and the move to the list follow the await inside the try, so a failed
        // deletion shows its error and leaves the form open.
        co_await removing;
        showSnack(this, QStringLiteral("Сообщество распущено"));
        navigator().go(QStringLiteral("/communities"));
    } catch (...) {
        showError(this, std::current_exception());
    }
}

} // namespace pelm
