/*
 * Backs the form in which the signed-in user edits the own profile. On start it copies the
 * session's user into a draft; the setters write to that draft, and save() checks two fields,
 * sends the draft's changes through the edit controller and leaves the page once they are stored.
 * Pictures take a path of their own: a menu, the platform's file dialog, scaling on a pool thread
 * and an immediate upload, with the draft untouched. Both controllers are held through guards that
 * have to be locked at each use and may come back empty. Until onStart has filled the draft,
 * getters give empty values and setters do nothing.
 */
#include "features/profile/presentation/profile_edit_page.h"

#include "core/config/env.h"
#include "core/models/profile_options.h"
#include "core/network/error_text.h"
#include "core/providers/session.h"
#include "core/utils/picture_fit.h"
#include "core/utils/clock.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/friends/application/onboarding_controller.h"
#include "features/profile/application/profile_edit_controller.h"
#include "core/widgets/text_limit.h"

#include <QCoroFuture>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPromise>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThreadPool>

#include <memory>

namespace pelm {

namespace {

// These two names are the "kind" that travels through the picture methods and signals, and
// busyWith() compares them with m_preparing and with the controller's mediaBusy.
const QString kAvatar = QStringLiteral("avatar");
const QString kCover = QStringLiteral("cover");
const QString kInterestIds = QStringLiteral("interest_ids");
const QString kInterests = QStringLiteral("interests");

// Every key whose message has a place on the form.
QStringList formKeys()
{
    // bannerText() uses this list to tell messages that have a field from those that must go above
    // the form. A field added to the form needs its key here, or its rejections land in the
    // banner.
    QStringList keys = ProfileEditDraft::textKeys();
    keys << QStringLiteral("gender") << QStringLiteral("relationship_status") << QStringLiteral("birthday")
         << kInterestIds << kInterests;
    return keys;
}

// The longest text a field takes; 0 for no limit.
int maxLengthOf(const QString &key)
{
    // The same numbers serve twice: setText() cuts the draft's text by them and maxLengths() hands
    // them to the view. Keys not named here, such as "first_name" and "username", end at 0.
    if (key == QLatin1String("status"))
        return 255;
    if (key == QLatin1String("bio"))
        return 2000;
    if (key.startsWith(QLatin1String("favorite_")))
        return 1000;
    return 0;
}

QVariantList optionList(const QList<ProfileOption> &options)
{
    QVariantList list;
    for (const ProfileOption &option : options)
        list.push_back(QVariantMap{{QStringLiteral("value"), option.value}, {QStringLiteral("label"), option.label}});
    return list;
}

QVariant optionalValue(const std::optional<QString> &value)
{
    // An invalid QVariant reaches QML as undefined, so "nothing chosen" stays apart from an empty
    // string.
    return value ? QVariant(*value) : QVariant();
}

std::optional<QString> chosenValue(const QVariant &value)
{
    // Undefined, null and the empty string all mean that no option is chosen, so the select fields
    // never put an empty string into the draft.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Decoding and scaling a camera's photo of many megapixels would stall the
// window; so would a folder on a slow disk answering whether the file is
// there.
QFuture<std::optional<UploadFile>> prepareOffThread(const QString &path, const QString &folder, int maxWidth)
{
    // QPromise can be moved but not copied. Sharing it lets the task's lambda be copied and keeps
    // the promise alive until the task is done, after this function has returned.
    auto promise = std::make_shared<QPromise<std::optional<UploadFile>>>();
    QFuture<std::optional<UploadFile>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, folder, maxWidth] {
        // Runs on a pool thread, which works because preparePicture() is static and gets copies of
        // its arguments. The result has to be in place before finish(), which is what lets the
        // waiting coroutine go on.
        promise->addResult(ProfileEditPage::preparePicture(path, folder, maxWidth));
        promise->finish();
    });
    return future;
}

} // namespace

// Only the session is bound here. The draft and the two controllers wait for onStart(), which is
// why the methods below test for them.
ProfileEditPage::ProfileEditPage(QObject *parent)
    : FormModel(formKeys(), ProfileEditController::saveFailedText, parent),
      m_session(container().read(sessionProvider))
{
}

// Defined here, where the controllers are complete types; the header only declares their names.
ProfileEditPage::~ProfileEditPage() = default;

void ProfileEditPage::onStart()
{
    // The editor opens only while someone is signed in; should the session
    // be gone already, the form shows an empty profile and saves nothing of
    // another account.
    m_draft.emplace(m_session.user().value_or(User{}));
    connect(&m_session, &Session::changed, this, &ProfileEditPage::userChanged);

    // The draft is filled by now, so a slot that runs from here on finds it.
    m_controller = container().guard(profileEditControllerProvider);
    if (auto controller = m_controller.lock()) {
        connect(controller.get(), &ProfileEditController::stateChanged, this, &ProfileEditPage::changed);
        // A failure of an earlier visit is not this one's.
        controller->clearError();
    }
    m_interests = container().guard(interestsProvider);
    if (auto interests = m_interests.lock())
        connect(interests.get(), &InterestsController::stateChanged, this, &ProfileEditPage::interestsChanged);

    // Bindings read before the start saw no draft and no controllers, so every group of properties
    // is announced once. This is the one place that emits opened(): initialTexts must not be
    // pushed into the fields again while the user types.
    emit opened();
    emit draftChanged();
    emit userChanged();
    emit interestsChanged();
    emit changed();
}

const ApiException *ProfileEditPage::currentError() const
{
    const auto controller = m_controller.lock();
    if (!controller || !controller->state().error)
        return nullptr;
    // Points into the controller's state, so it holds only until that state changes or the
    // controller goes. Use it at once and don't store it.
    return &*controller->state().error;
}

bool ProfileEditPage::saving() const
{
    const auto controller = m_controller.lock();
    return controller && controller->state().isSaving;
}

bool ProfileEditPage::busyWith(const QString &kind) const
{
    // A picture is busy in two phases: m_preparing covers the scaling, of which the controller
    // knows nothing yet, and mediaBusy covers the upload or removal. An empty optional equals no
    // kind.
    if (m_preparing == kind)
        return true;
    const auto controller = m_controller.lock();
    return controller && controller->state().mediaBusy == kind;
}

bool ProfileEditPage::mediaBusy() const
{
    if (m_preparing)
        return true;
    const auto controller = m_controller.lock();
    return controller && controller->state().mediaBusy.has_value();
}

bool ProfileEditPage::busy() const
{
    // save(), openPictureSheet(), takePicture() and removePicture() ask this before they begin, so
    // none of them starts on top of a running save or picture change.
    return saving() || mediaBusy();
}

QString ProfileEditPage::bannerText() const
{
    const ApiException *error = currentError();
    if (!error)
        return {};
    // Only a 422 is read as a rejection of fields; any other failure concerns the request as a
    // whole and goes to the banner.
    if (error->statusCode != 422)
        return errorText(error->message);
    // A rejection shows under the fields it names. What it says of a key no
    // field shows (a picture's file, a key this form does not have, the
    // second of the two interest keys) would reach nobody: it goes above
    // the form, and so does a rejection that names no key at all.
    const bool interestIdsShown = error->errorFor(kInterestIds).has_value();
    QStringList orphans;
    bool placed = false;
    if (error->errors) {
        for (auto it = error->errors->constBegin(); it != error->errors->constEnd(); ++it) {
            // Only the first message of a key counts. A key with no message, or a blank one, is
            // neither placed nor an orphan, so it can't hide the general text below.
            if (it->isEmpty() || it->first().trimmed().isEmpty())
                continue;
            // With messages under both "interest_ids" and "interests" the picker shows the first,
            // so the second becomes an orphan and goes to the banner.
            const bool shown = fieldKeys().contains(it.key()) && !(it.key() == kInterests && interestIdsShown);
            if (shown)
                placed = true;
            else
                orphans << it->first();
        }
    }
    // Say "username" and "avatar" are both rejected: the banner holds the avatar's message alone,
    // as the other stands under its field. With only "username" rejected the banner is empty, and
    // with no usable message at all it shows the general text.
    if (!orphans.isEmpty())
        return orphans.join(QLatin1Char('\n'));
    return placed ? QString() : errorText(error->message);
}

QVariantMap ProfileEditPage::initialTexts() const
{
    QVariantMap texts;
    if (!m_draft)
        return texts;
    // Read from initial(), not from the edited values, so the result stays the same whatever has
    // been typed since.
    for (const QString &key : ProfileEditDraft::textKeys())
        texts.insert(key, ProfileEditDraft::textOf(m_draft->initial(), key));
    return texts;
}

QVariantMap ProfileEditPage::errors() const
{
    QVariantMap out;
    auto put = [&out](const QString &key, const QString &message) {
        if (!message.isEmpty())
            out.insert(key, message);
    };
    for (const QString &key : ProfileEditDraft::textKeys()) {
        // Only these two fields have a check of the page's own, left here by save(). For the other
        // keys fieldError() gets an empty local message.
        const QString local = key == QLatin1String("first_name") ? m_firstNameCheck
                              : key == QLatin1String("username") ? m_usernameCheck
                                                                 : QString();
        put(key, fieldError(local, key));
    }
    for (const char *key : {"gender", "relationship_status", "birthday"})
        put(QLatin1String(key), fieldError({}, QLatin1String(key)));
    // The service names the interests by either key; the picker shows one.
    const QString ids = fieldError({}, kInterestIds);
    // Stored as "interests" whichever key was rejected, because interestsError() looks up that
    // one.
    put(kInterests, ids.isEmpty() ? fieldError({}, kInterests) : ids);
    return out;
}

QVariantMap ProfileEditPage::maxLengths()
{
    QVariantMap limits;
    for (const QString &key : ProfileEditDraft::textKeys()) {
        if (const int limit = maxLengthOf(key); limit > 0)
            limits.insert(key, limit);
    }
    return limits;
}

QString ProfileEditPage::usernameHelper() const
{
    // Follows the typed name rather than the saved one, which is why setText() emits
    // draftChanged() for "username".
    const QString typed = m_draft ? m_draft->text(QStringLiteral("username")) : QString();
    return QStringLiteral("Адрес страницы: ") + QUrl(Env::apiBaseUrl()).host() + QStringLiteral("/@") + typed;
}

User ProfileEditPage::shownUser() const
{
    // The session comes first, so that a changed picture shows as soon as the session's user has
    // it. The draft's first state stands in when the session has no user any more.
    if (const auto &user = m_session.user())
        return *user;
    return m_draft ? m_draft->initial() : User{};
}

QStringList ProfileEditPage::pictureFilters()
{
    return {QStringLiteral("Изображения (*.jpg *.jpeg *.png *.webp *.gif *.bmp)")};
}

QVariantList ProfileEditPage::genderOptions()
{
    return optionList(ProfileOptions::gender());
}

QVariantList ProfileEditPage::relationshipOptions()
{
    return optionList(ProfileOptions::relationship());
}

QVariant ProfileEditPage::gender() const
{
    return m_draft ? optionalValue(m_draft->gender()) : QVariant();
}

QVariant ProfileEditPage::relationshipStatus() const
{
    return m_draft ? optionalValue(m_draft->relationshipStatus()) : QVariant();
}

bool ProfileEditPage::hasBirthday() const
{
    return m_draft && m_draft->birthday().has_value();
}

QString ProfileEditPage::birthdayText() const
{
    if (!hasBirthday())
        return QStringLiteral("Не указан");
    // The locale is fixed, so the month is Russian on any system: 7 May 1990 reads "7 мая 1990".
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(*m_draft->birthday(), QStringLiteral("d MMMM yyyy"));
}

int ProfileEditPage::interestsState() const
{
    const auto interests = m_interests.lock();
    if (!interests)
        return PageState::failed;
    const auto &state = interests->state();
    // A held list is asked for before the loading flag, so it wins when both apply. A controller
    // that is gone counts as failed, not as loading.
    if (state.hasValue())
        return PageState::ready;
    return state.isLoading() ? PageState::loading : PageState::failed;
}

QString ProfileEditPage::interestsFailure() const
{
    if (interestsState() != PageState::failed)
        return {};
    const auto interests = m_interests.lock();
    // Only the service's own words: a broken answer reads as the fallback.
    return ApiException::fromFailure(interests ? interests->state().error : nullptr, interestsFailedText).message;
}

QVariantList ProfileEditPage::interests() const
{
    QVariantList list;
    const auto interests = m_interests.lock();
    if (!interests || !interests->state().value)
        return list;
    for (const Interest &interest : *interests->state().value) {
        list.push_back(QVariantMap{{QStringLiteral("id"), interest.id},
                                   {QStringLiteral("name"), interest.name},
                                   {QStringLiteral("selected"), m_draft && m_draft->hasInterest(interest.id)}});
    }
    return list;
}

QString ProfileEditPage::interestsSubtitle() const
{
    const qsizetype count = m_draft ? m_draft->interestIds().size() : 0;
    return count == 0 ? QStringLiteral("Выберите, что вам близко") : QStringLiteral("Выбрано: %1").arg(count);
}

QDate ProfileEditPage::lastBirthday(const QDateTime &now)
{
    // The 24 hours are taken off the moment, and only then is the local day read: at 09:00 on 10
    // March the last day is 9 March.
    return now.addSecs(-24 * 3600).toLocalTime().date();
}

QDate ProfileEditPage::birthdayPickerStart(const std::optional<QDate> &stored, const QDateTime &now)
{
    // With nothing stored, 10 March 2024 gives 10 March 2004. A stored day in 1850 is moved to 1
    // January 1900 by the first test below, and today's date to lastBirthday() by the second.
    QDate day = stored && stored->isValid() ? *stored : now.toLocalTime().date().addYears(-20);
    // The sheet allows no day outside its range: a birthday stored outside
    // it (before 1900, or today and later) opens on the nearest end.
    const QDate last = lastBirthday(now);
    if (day < firstBirthday())
        day = firstBirthday();
    if (day > last)
        day = last;
    return day;
}

std::optional<UploadFile> ProfileEditPage::preparePicture(const QString &path, const QString &folder, int maxWidth)
{
    // Without a name of its own the part goes as "avatar.jpg" or "cover.jpg".
    return fitPicture(path, folder, maxWidth, pictureQuality);
}

void ProfileEditPage::setText(const QString &key, const QString &text)
{
    if (!m_draft || !ProfileEditDraft::textKeys().contains(key))
        return;
    const int limit = maxLengthOf(key);
    // Takes the old text as well as the new one. The draft keeps the fitted text, so the
    // comparison below is with that and not with what was typed.
    const QString kept = TextLimit::fitted(m_draft->text(key), text, limit);
    if (m_draft->text(key) == kept)
        return;
    m_draft->setText(key, kept);
    // The fields own their texts, so most edits need no signal. The user name does, since
    // usernameHelper is built from it.
    if (key == QLatin1String("username"))
        emit draftChanged();
}

void ProfileEditPage::setGender(const QVariant &value)
{
    if (!m_draft)
        return;
    m_draft->setGender(chosenValue(value));
    emit draftChanged();
}

void ProfileEditPage::setRelationshipStatus(const QVariant &value)
{
    if (!m_draft)
        return;
    m_draft->setRelationshipStatus(chosenValue(value));
    emit draftChanged();
}

void ProfileEditPage::pickBirthday()
{
    if (!m_draft)
        return;
    // Read once, so that the opening day and the last allowed day agree even when midnight passes
    // between the two calls.
    const QDateTime now = currentTime();
    // Noon: the sheet reads the day in local time, which no zone moves off it.
    const QDateTime start(birthdayPickerStart(m_draft->birthday(), now), QTime(12, 0));
    const QVariantMap options{{QStringLiteral("title"), QStringLiteral("День рождения")},
                              {QStringLiteral("initial"), start},
                              {QStringLiteral("firstDay"), firstBirthday().toString(Qt::ISODate)},
                              {QStringLiteral("lastDay"), lastBirthday(now).toString(Qt::ISODate)},
                              {QStringLiteral("withTime"), false},
                              // Decades back in a few presses, not hundreds.
                              {QStringLiteral("yearChoice"), true}};
    // An invalid result turns into an empty string, which setBirthday() ignores as no date; the
    // draft then stays as it was.
    Dialogs::open(view(), QStringLiteral("DateTimeSheet.qml"), options, this,
                  [this](const QVariant &result) { setBirthday(result.toString()); });
}

void ProfileEditPage::clearBirthday()
{
    if (!m_draft || !m_draft->birthday())
        return;
    m_draft->setBirthday(std::nullopt);
    emit draftChanged();
}

void ProfileEditPage::setBirthday(const QString &day)
{
    // The first ten characters are the day: "1990-05-07T12:00" is cut to "1990-05-07". Text that
    // gives no valid date leaves the draft alone; clearing is done by clearBirthday().
    const QDate date = QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!m_draft || !date.isValid())
        return;
    m_draft->setBirthday(date);
    emit draftChanged();
}

void ProfileEditPage::toggleInterest(qint64 id)
{
    if (!m_draft)
        return;
    m_draft->setInterest(id, !m_draft->hasInterest(id));
    // Two signals for one change: the subtitle with the count listens to draftChanged, the list
    // with its "selected" flags to interestsChanged.
    emit draftChanged();
    emit interestsChanged();
}

void ProfileEditPage::retryInterests()
{
    if (auto interests = m_interests.lock())
        interests->reload();
}

void ProfileEditPage::openPictureSheet(const QString &kind)
{
    if (busy() || (kind != kAvatar && kind != kCover))
        return;
    const bool avatar = kind == kAvatar;
    QVariantList entries{menuEntry(QStringLiteral("Выбрать из галереи"), "images", "gallery"),
                         menuEntry(QStringLiteral("Снять на камеру"), "camera", "camera")};
    // Only a picture the session's user has can go.
    const User user = shownUser();
    if (!(avatar ? user.avatarUrlOrEmpty() : user.coverUrlOrEmpty()).isEmpty()) {
        entries << menuEntry(avatar ? QStringLiteral("Удалить аватар") : QStringLiteral("Удалить обложку"), "trash",
                             "remove", MenuTone::danger);
    }
    // The answer comes after this method has returned, so `kind` is captured by value. A result
    // without a known key matches no branch and nothing happens.
    Dialogs::showAppMenu(view(), entries, this, [this, kind](const QVariant &chosen) {
        const QString key = chosen.toString();
        if (key == QLatin1String("gallery"))
            emit pickRequested(kind);
        else if (key == QLatin1String("camera"))
            // The desktop has no camera to take a picture with.
            showSnackBar(this, pickerFailedText, snackMs);
        else if (key == QLatin1String("remove"))
            removePicture(kind);
    });
}

void ProfileEditPage::removePicture(const QString &kind)
{
    const auto controller = m_controller.lock();
    // Asked again, because a save or another picture may have started while the menu was open.
    if (!controller || busy())
        return;
    // The controller's own job: it runs to its end whether or not the
    // editor is still open.
    if (kind == kAvatar)
        (void)controller->removeAvatar();
    else
        (void)controller->removeCover();
}

void ProfileEditPage::takePicture(const QString &kind, const QUrl &file)
{
    // The file dialog may have been open for a while, so the state is checked anew and not taken
    // over from openPictureSheet().
    if (busy() || (kind != kAvatar && kind != kCover) || file.isEmpty())
        return;
    if (!file.isLocalFile()) {
        showSnackBar(this, pickerFailedText, snackMs);
        return;
    }
    changePicture(kind, file.toLocalFile());
}

// Both strings are taken by value: the coroutine's frame then owns them, whatever becomes of the
// caller's strings once it is suspended.
Job<void> ProfileEditPage::changePicture(QString kind, QString path)
{
    // Set before the first co_await, so that busy() already holds while the picture is being
    // scaled.
    m_preparing = kind;
    emit changed();
    // Holds the fitted picture until its upload has ended: the job ends
    // only after the upload it awaits, also when the editor closed meanwhile.
    QTemporaryDir folder;
    const int width = kind == kAvatar ? avatarWidth : coverWidth;
    const std::optional<UploadFile> picked = co_await prepareOffThread(path, folder.path(), width);
    m_preparing.reset();
    emit changed();
    if (!picked) {
        showSnackBar(this, pickerFailedText, snackMs);
        co_return;
    }
    // The upload is started inside the block and awaited outside it, so the page's own lock on the
    // controller is released before the wait.
    std::optional<Job<bool>> upload;
    if (auto controller = m_controller.lock()) {
        if (kind == kAvatar)
            upload.emplace(controller->setAvatar(*picked));
        else
            upload.emplace(controller->setCover(*picked));
    }
    if (!upload)
        co_return;
    try {
        co_await *upload;
    } catch (...) {
        // The controller went with the session; its failures are its state.
    }
}

bool ProfileEditPage::save()
{
    if (!m_draft || busy())
        return false;
    // Both checks run before either can stop the save, so two wrong fields show their messages
    // together.
    m_firstNameCheck =
        FormChecks::isBlank(m_draft->text(QStringLiteral("first_name"))) ? firstNameMissingText : QString();
    // Spaces at the ends don't count: " ab " has two characters left and is too short.
    m_usernameCheck = m_draft->text(QStringLiteral("username")).trimmed().size() < 3 ? usernameShortText : QString();
    // Also needed when both checks pass, to take away the messages of an earlier attempt.
    emit changed();
    if (!m_firstNameCheck.isEmpty() || !m_usernameCheck.isEmpty())
        return false;
    emit releaseFocus();
    runSave(m_draft->changes());
    // Tells that the save was started, not that it succeeded; its outcome arrives later through
    // the controller's state.
    return true;
}

Job<void> ProfileEditPage::runSave(Json changes)
{
    // With nothing changed no request is sent and the page closes without the "saved" message.
    if (!changes.empty()) {
        std::optional<Job<bool>> job;
        if (auto controller = m_controller.lock())
            job.emplace(controller->save(std::move(changes)));
        if (!job)
            co_return;
        // Starts as false, so a job that ends in an exception is treated like a failed save and
        // the page stays open.
        bool saved = false;
        try {
            saved = co_await *job;
        } catch (...) {
            // The controller went with the session: nothing to report here.
        }
        // A failure stays on the form, under its field or in the banner.
        if (!saved)
            co_return;
        showSnackBar(this, savedText, snackMs);
    }
    navigator().pop();
}

} // namespace pelm
