/*
 * Drives two profile pages, the signed-in user's own and the one opened by user name, over a
 * shared base that turns the shown user into blocks and answers taps on them. The own page reads
 * its user from the session. The other combines a controller acquired for the user name with the
 * session, and derives its body, buttons, menu and refusal view from both whenever they are read.
 * A tap or menu choice is checked against the current relationship, may be confirmed in a dialog,
 * and ends in act(), which runs it on the controller. Muting and reporting go to the posts
 * repository instead.
 */
#include "features/profile/presentation/profile_pages.h"

#include "core/config/env.h"
#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/network/api_exception.h"
#include "core/providers/session.h"
#include "core/utils/open_external.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/profile/application/user_profile_controller.h"
#include "features/profile/presentation/profile_blocks.h"
#include "posts/data/posts_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <algorithm>
#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>

namespace pelm {

namespace {

// The view gets plain maps and hands `key` back to tapButton(), so a new key needs a branch there.
// The `const char *` arguments are read as Latin-1; Russian text has to come in as a QString.
QVariantMap button(const char *key, const QString &label, const char *style, const char *icon, bool enabled = true,
                   const QString &tooltip = {})
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},
            {QStringLiteral("label"), label},
            {QStringLiteral("style"), QString::fromLatin1(style)},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("enabled"), enabled},
            {QStringLiteral("tooltip"), tooltip}};
}

QVariantMap divider()
{
    // Carries no "key", so no action stands behind it.
    return {{QStringLiteral("divider"), true}};
}

QVariantMap removeFriendQuestion(const QString &name)
{
    // This question and the one for cancelling a request both lead to RelationshipAction::remove.
    // They are worded apart because the results differ: a removed friend stays a subscriber of
    // yours, while a cancelled request ends your own subscription.
    return {{QStringLiteral("title"), QStringLiteral("Удалить из друзей?")},
            {QStringLiteral("message"), name + QStringLiteral(" останется вашим подписчиком.")},
            {QStringLiteral("action"), QStringLiteral("Удалить")}};
}

QVariantMap cancelRequestQuestion(const QString &name)
{
    return {{QStringLiteral("title"), QStringLiteral("Отменить заявку?")},
            {QStringLiteral("message"), QStringLiteral("Вы перестанете быть подписчиком ") + name + QStringLiteral(".")},
            {QStringLiteral("action"), QStringLiteral("Отменить заявку")}};
}

QVariantMap blockQuestion(const QString &name)
{
    return {{QStringLiteral("title"), QStringLiteral("Заблокировать ") + name + QStringLiteral("?")},
            {QStringLiteral("message"), QStringLiteral("Дружба и заявки в обе стороны будут удалены, ") + name
                                            + QStringLiteral(" не сможет видеть вашу страницу и писать вам.")},
            {QStringLiteral("action"), QStringLiteral("Заблокировать")}};
}

} // namespace

QVariantList relationshipButtons(const Relationship &relationship)
{
    // The first match decides, so just one of the four friendship buttons appears, and "add" is
    // what remains when the other three don't apply.
    QVariantList buttons;
    if (relationship.isFriend())
        buttons << button("friends", QStringLiteral("В друзьях"), "soft", "check");
    else if (relationship.isOutgoing())
        buttons << button("cancel", QStringLiteral("Заявка отправлена"), "secondary", "clock");
    else if (relationship.isIncoming())
        buttons << button("accept", QStringLiteral("Принять заявку"), "primary", "user-plus");
    else
        buttons << button("add", QStringLiteral("Добавить в друзья"), "primary", "user-plus");
    // Tested on its own and not as part of the chain above: "subscribe" stands beside "add" and
    // needs isNone() to hold.
    if (relationship.isNone())
        buttons << button("subscribe", QStringLiteral("Подписаться"), "secondary", "rss");
    // The button stays in the row when messages are not allowed, disabled and with the reason as
    // its tooltip. tapButton() tests canMessage once more.
    buttons << button("message", QStringLiteral("Написать"), "secondary", "messages", relationship.canMessage,
                      relationship.canMessage ? QString()
                                              : QStringLiteral("Пользователь ограничил, кто может ему писать"));
    return buttons;
}

QVariantList userProfileMenu(const std::optional<Relationship> &relationship)
{
    // This list is also the rule for what may run: choose() builds it again and drops a key that
    // is not in it. Without a relationship just the general entries remain, with "mute" and not
    // "unmute".
    QVariantList entries;
    if (relationship && relationship->isFriend())
        entries << menuEntry(QStringLiteral("Удалить из друзей"), "user-minus", "unfriend");
    if (relationship && relationship->isIncoming())
        entries << menuEntry(QStringLiteral("Отклонить заявку"), "user-x", "decline");
    if (relationship && relationship->isOutgoing())
        entries << menuEntry(QStringLiteral("Отписаться"), "user-minus", "unsubscribe");
    if (relationship && relationship->isMuted)
        entries << menuEntry(QStringLiteral("Вернуть в ленту"), "eye", "unmute");
    else
        entries << menuEntry(QStringLiteral("Не показывать в ленте"), "eye-off", "mute");
    entries << menuEntry(QStringLiteral("Скопировать ссылку"), "link", "link")
            << menuEntry(QStringLiteral("Пожаловаться"), "flag", "report") << divider()
            << menuEntry(QStringLiteral("Заблокировать"), "ban", "block", MenuTone::danger);
    return entries;
}

QVariantList ownProfileMenu(bool wide)
{
    QVariantList entries;
    // Only a narrow page gets these two entries; compose() and openSettings() push the same paths.
    if (!wide) {
        entries << menuEntry(QStringLiteral("Написать"), "edit", "/compose")
                << menuEntry(QStringLiteral("Настройки"), "settings", "/settings");
    }
    // The keys are route paths and not action names, because ProfilePage::openMenu() pushes the
    // chosen one as it is.
    entries << menuEntry(QStringLiteral("Сообщества"), "users-group", "/communities")
            << menuEntry(QStringLiteral("Клипы"), "film", "/reels")
            << menuEntry(QStringLiteral("Материалы"), "file-text", "/articles")
            << menuEntry(QStringLiteral("Мои материалы"), "edit", "/articles/mine")
            << menuEntry(QStringLiteral("Отложенные записи"), "clock", "/scheduled")
            << menuEntry(QStringLiteral("Сохранённое"), "bookmark", "/bookmarks");
    return entries;
}

// ---- ProfileBlocksPage

QVariantMap ProfileBlocksPage::blocks() const
{
    const std::optional<User> user = shownUser();
    if (!user)
        return {};
    // Counters can be tapped only when there is a user name to open the lists with, the same
    // condition that openCounter() tests.
    return profileBlocks(*user, ownPage(), !counterUsername().isEmpty(), QDateTime::currentDateTime());
}

void ProfileBlocksPage::openCounter(const QString &key)
{
    const QString username = counterUsername();
    if (username.isEmpty())
        return;
    // A key that names no tab opens the friends list.
    navigator().push(AppRoutes::userPeoplePath(username, peopleTabByKey(key).value_or(PeopleTab::friends)));
}

void ProfileBlocksPage::openMedia(int index)
{
    // Built again at the tap, so the index is measured against the present user. The range check
    // catches a tap on an entry that has gone since the view was drawn.
    const QVariantList media = blocks().value(QStringLiteral("media")).toList();
    if (index < 0 || index >= media.size())
        return;
    navigator().push(media[index].toMap().value(QStringLiteral("path")).toString());
}

void ProfileBlocksPage::tapAboutRow(int index)
{
    const std::optional<User> user = shownUser();
    if (!user)
        return;
    // The rows come from the same function that fills the card, so the index means the same row as
    // long as the user has not changed. A list that has become shorter is caught by the range
    // check.
    const QList<ProfileInfoRow> rows = profileAboutRows(*user);
    if (index < 0 || index >= rows.size())
        return;
    const ProfileInfoRow &row = rows[index];
    if (row.link)
        openExternal(this, webAddress(*row.link));
    else
        copy(row.value);
}

void ProfileBlocksPage::holdAboutRow(int index)
{
    const std::optional<User> user = shownUser();
    if (!user)
        return;
    const QList<ProfileInfoRow> rows = profileAboutRows(*user);
    // Holding matters only for rows with a link, as a tap already copies the others. What is
    // copied is the link itself, not the row's `value`.
    if (index >= 0 && index < rows.size() && rows[index].link)
        copy(*rows[index].link);
}

void ProfileBlocksPage::editProfile()
{
    navigator().push(QStringLiteral("/profile/edit"));
}

void ProfileBlocksPage::copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    showSnack(this, QStringLiteral("Скопировано"));
}

// ---- ProfilePage

ProfilePage::ProfilePage(QObject *parent)
    : ProfileBlocksPage(parent), m_session(container().read(sessionProvider))
{
}

void ProfilePage::onStart()
{
    connect(&m_session, &Session::changed, this, &ProfilePage::changed);
    // The session may have had its user long before the page started, so the first read is asked
    // for here and not left to the next change.
    emit changed();
}

std::optional<User> ProfilePage::shownUser() const
{
    return m_session.user();
}

bool ProfilePage::hasUser() const
{
    return m_session.user().has_value();
}

QString ProfilePage::username() const
{
    const auto &user = m_session.user();
    return user ? user->usernameOrEmpty() : QString();
}

void ProfilePage::compose()
{
    navigator().push(QStringLiteral("/compose"));
}

void ProfilePage::openSettings()
{
    navigator().push(QStringLiteral("/settings"));
}

void ProfilePage::openMenu(QQuickItem *anchor, bool wide)
{
    Dialogs::showAppMenu(anchor, ownProfileMenu(wide), this, [this](const QVariant &value) {
        // Only the menu's own paths are pushed.
        const QString path = value.toString();
        // A menu closed without a choice gives an empty string, which fails this test too.
        if (path.startsWith(QLatin1Char('/')))
            navigator().push(path);
    });
}

void ProfilePage::refreshUser()
{
    runRefresh();
}

Job<void> ProfilePage::runRefresh()
{
    // The wall shows its own failure; a user that could not be read again
    // stays as it was.
    try {
        // Nothing is emitted after the wait; the page repaints through Session::changed, connected
        // in onStart(). The catch keeps a failed refresh from leaving the job.
        co_await m_session.refreshUser();
    } catch (...) {
    }
}

// ---- UserProfilePage

UserProfilePage::UserProfilePage(QObject *parent)
    : ProfileBlocksPage(parent), m_posts(container().guard(postsRepositoryProvider)),
      m_session(container().read(sessionProvider))
{
}

UserProfilePage::~UserProfilePage() = default;

void UserProfilePage::onStart()
{
    // The name has to be set before the start. Without one no controller is acquired, and body()
    // reports Failed because m_profile stays empty.
    if (m_username.isEmpty()) {
        emit changed();
        return;
    }
    m_profile = container().acquire(userProfileProvider, m_username);
    connect(m_profile.get(), &UserProfileController::stateChanged, this, &UserProfilePage::changed);
    // The session matters here too: isOwn() and showsMenu() compare the shown user with the
    // signed-in one, so a change of account changes the buttons and the menu.
    connect(&m_session, &Session::changed, this, &UserProfilePage::changed);
    emit changed();
}

std::optional<User> UserProfilePage::shownUser() const
{
    return m_profile ? m_profile->profile() : std::nullopt;
}

UserProfilePage::Body UserProfilePage::body() const
{
    if (!m_profile)
        return Failed;
    const AsyncValue<User> &state = m_profile->state();
    // Loading is tested before the error. serviceFailure() can still return the old failure during
    // a retry, and the page should show the retry and not that failure.
    if (state.isLoading())
        return Loading;
    if (state.hasError()) {
        const std::optional<ApiException> error = serviceFailure();
        // A 403 is an answer about this profile and gets a view of its own. Any other failure,
        // also one that did not come from the service, is shown as Failed.
        return error && error->statusCode == 403 ? Refused : Failed;
    }
    return state.hasValue() ? Profile : Loading;
}

std::optional<ApiException> UserProfilePage::serviceFailure() const
{
    // Kept over the retry that follows a failure, too.
    if (!m_profile || !m_profile->state().error)
        return std::nullopt;
    // An exception_ptr can be looked into only by throwing it again. An ApiException is returned;
    // anything else becomes nullopt, so callers fall back to their own wording.
    try {
        std::rethrow_exception(m_profile->state().error);
    } catch (const ApiException &error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<User> UserProfilePage::refusedUser() const
{
    const std::optional<ApiException> error = serviceFailure();
    if (!error || error->statusCode != 403)
        return std::nullopt;
    // The service may send a short form of the user along with the refusal. A body that is
    // missing, is no object or can't be read as a User just means that the refusal is shown
    // without a name and picture.
    const std::optional<Json> data = error->data();
    if (!data || !data->is_object())
        return std::nullopt;
    try {
        return User::fromJson(*data);
    } catch (...) {
        return std::nullopt;
    }
}

QString UserProfilePage::title() const
{
    if (const auto user = shownUser())
        return user->name;
    if (const auto refused = refusedUser())
        return refused->name;
    return QStringLiteral("@") + m_username;
}

QString UserProfilePage::shownName() const
{
    if (const auto user = shownUser())
        return user->name;
    // An empty name is passed over, since the result goes into questions and toasts, where a gap
    // would show. For the user name "anna" the fallback reads "@anna".
    if (const auto refused = refusedUser(); refused && !refused->name.isEmpty())
        return refused->name;
    return QStringLiteral("@") + m_username;
}

bool UserProfilePage::isOwn() const
{
    const auto user = shownUser();
    const auto &me = m_session.user();
    // Compares ids, and is false while either side is unknown.
    return user && me && user->id == me->id;
}

bool UserProfilePage::showsMenu() const
{
    const auto user = shownUser();
    const auto &me = m_session.user();
    // Not simply the opposite of isOwn(): before a user is shown both are false, and with nobody
    // signed in the menu is still offered.
    return user && (!me || user->id != me->id);
}

QVariantList UserProfilePage::buttons() const
{
    const auto user = shownUser();
    if (!user || isOwn())
        return {};
    // A user that came without a relationship gets the buttons of a default one.
    return relationshipButtons(user->relationship.value_or(Relationship{}));
}

QString UserProfilePage::wallEmptySubtitle() const
{
    if (isOwn())
        return QStringLiteral("Напишите первую запись.");
    const auto user = shownUser();
    return (user ? user->name : QString()) + QStringLiteral(" пока ничего не публиковал(а).");
}

QString UserProfilePage::errorMessage() const
{
    // Only the service's own words are shown; a broken answer or a dead
    // network reads as the page's failure.
    const std::optional<ApiException> error = serviceFailure();
    return error && !error->message.isEmpty() ? error->message : loadFailedText;
}

QVariantMap UserProfilePage::refusal() const
{
    if (body() != Refused)
        return {};
    // Can be dereferenced here because body() gives Refused only when serviceFailure() holds a
    // 403.
    const ApiException error = *serviceFailure();
    QVariantMap view;
    // The one refusal with an action: the viewer can lift only a block of their own, and unblock()
    // makes the same test. An empty "action" in the other two cases means there is nothing to
    // press.
    if (error.isBlockedByMe()) {
        view = {{QStringLiteral("icon"), QStringLiteral("ban")},
                {QStringLiteral("title"), QStringLiteral("Вы заблокировали этого пользователя")},
                {QStringLiteral("subtitle"), QStringLiteral("Он не видит вашу страницу и не может вам писать.")},
                {QStringLiteral("action"), QStringLiteral("Разблокировать")}};
    } else if (error.isBlockedByThem()) {
        view = {{QStringLiteral("icon"), QStringLiteral("ban")},
                {QStringLiteral("title"), QStringLiteral("Пользователь ограничил доступ")},
                {QStringLiteral("subtitle"), QStringLiteral("Страница и переписка закрыты для вас.")},
                {QStringLiteral("action"), QString()}};
    } else {
        // A 403 without a code is shown as a hidden profile. With a code that none of the tests
        // knows, the service's message takes the place of the fixed sentence.
        const bool hidden = error.isProfileHidden() || !error.code;
        view = {{QStringLiteral("icon"), QStringLiteral("lock")},
                {QStringLiteral("title"), QStringLiteral("Профиль закрыт")},
                {QStringLiteral("subtitle"),
                 hidden ? QStringLiteral("Записи и анкету видят только друзья.") : error.message},
                {QStringLiteral("action"), QString()}};
    }
    const std::optional<User> user = refusedUser();
    // The keys inserted below exist only when "hasUser" is true, so the view has to look at it
    // first.
    view.insert(QStringLiteral("hasUser"), user.has_value());
    if (user) {
        view.insert(QStringLiteral("name"), user->name);
        view.insert(QStringLiteral("handle"), user->handleOrEmpty());
        view.insert(QStringLiteral("avatarUrl"), user->avatarUrlOrEmpty());
        view.insert(QStringLiteral("userId"), double(user->id));
    }
    return view;
}

void UserProfilePage::retry()
{
    if (m_profile)
        m_profile->reload();
}

void UserProfilePage::tapButton(const QString &key, QQuickItem *control)
{
    const auto user = shownUser();
    if (!user || isOwn())
        return;
    const QString name = user->name;
    if (key == QLatin1String("friends")) {
        const QVariantList entries{menuEntry(QStringLiteral("Удалить из друзей"), "user-minus", "unfriend",
                                             MenuTone::danger)};
        // The button may be destroyed while its menu is open; the QPointer then turns null, and
        // confirmThenAct() falls back to the page's view.
        Dialogs::showAppMenu(control, entries, this, [this, control = QPointer<QQuickItem>(control)](const QVariant &value) {
            // Goes through choose() rather than straight to the question, so that a friendship
            // that ended while the menu was open is noticed.
            if (value.toString() == QLatin1String("unfriend"))
                choose(QStringLiteral("unfriend"), control);
        });
    } else if (key == QLatin1String("cancel")) {
        // Cancelling is confirmed first, while accepting, adding and subscribing run at once.
        confirmThenAct(RelationshipAction::remove, cancelRequestQuestion(name), control);
    } else if (key == QLatin1String("accept")) {
        act(RelationshipAction::accept, name, control);
    } else if (key == QLatin1String("add")) {
        act(RelationshipAction::sendRequest, name, control);
    } else if (key == QLatin1String("subscribe")) {
        act(RelationshipAction::subscribe, name, control);
    } else if (key == QLatin1String("message")) {
        // Keeps the rule that the button shows by being disabled, also when a tap arrives all the
        // same.
        if (user->relationship && user->relationship->canMessage)
            navigator().push(AppRoutes::messagesWith(m_username));
    }
}

void UserProfilePage::openMenu(QQuickItem *anchor)
{
    if (!showsMenu())
        return;
    const auto user = shownUser();
    // `user` is set here, because showsMenu() is true only when a user is shown.
    Dialogs::showAppMenu(anchor, userProfileMenu(user->relationship), this,
                         [this, anchor = QPointer<QQuickItem>(anchor)](const QVariant &value) {
                             if (value.isValid())
                                 choose(value.toString(), anchor);
                         });
}

void UserProfilePage::choose(const QString &value, QQuickItem *control)
{
    if (!showsMenu())
        return;
    // Only what the menu offers for the relationship shown runs.
    const QVariantList offered = userProfileMenu(shownUser()->relationship);
    // The relationship may have changed while the menu was open. If "unfriend" is chosen after the
    // friendship has ended, the list built just now no longer has that key and nothing runs.
    if (std::none_of(offered.cbegin(), offered.cend(), [&value](const QVariant &entry) {
            return entry.toMap().value(QStringLiteral("key")).toString() == value;
        }))
        return;
    const QString name = shownName();
    if (value == QLatin1String("block")) {
        confirmThenAct(RelationshipAction::block, blockQuestion(name), control);
    } else if (value == QLatin1String("unfriend")) {
        confirmThenAct(RelationshipAction::remove, removeFriendQuestion(name), control);
    } else if (value == QLatin1String("decline")) {
        act(RelationshipAction::decline, name, control);
    } else if (value == QLatin1String("unsubscribe")) {
        act(RelationshipAction::unsubscribe, name, control);
    } else if (value == QLatin1String("mute") || value == QLatin1String("unmute")) {
        // One branch serves both entries, and the comparison yields the flag: true for "mute",
        // false for "unmute".
        runMute(value == QLatin1String("mute"), name);
    } else if (value == QLatin1String("link")) {
        QGuiApplication::clipboard()->setText(Env::apiBaseUrl() + QStringLiteral("/@") + m_username);
        showSnack(this, QStringLiteral("Ссылка скопирована"));
    } else if (value == QLatin1String("report")) {
        report();
    }
}

void UserProfilePage::unblock(QQuickItem *control)
{
    // The order of the two tests matters: only once body() is known to be Refused is there a
    // failure to dereference.
    if (body() != Refused || !serviceFailure()->isBlockedByMe())
        return;
    const auto refused = refusedUser();
    const QString name = refused && !refused->name.isEmpty() ? refused->name : QStringLiteral("@") + m_username;
    act(RelationshipAction::unblock, name, control);
}

void UserProfilePage::act(RelationshipAction action, const QString &name, QQuickItem *control)
{
    // Everything that changes the relationship comes through here, from tapButton(), choose(),
    // unblock() and the confirmed dialogs, so the toast's wording is chosen in one place.
    if (!m_profile)
        return;
    // The page itself owns the toast: the button that asked may be gone
    // once the relationship it showed has changed.
    Q_UNUSED(control)
    runUserAction(this, runAct(m_profile, action), QPointer<QObject>(this), RelationshipActions::message(action, name));
}

void UserProfilePage::confirmThenAct(RelationshipAction action, const QVariantMap &question, QQuickItem *control)
{
    QVariantMap options = question;
    options.insert(QStringLiteral("danger"), true);
    // Taken before the dialog opens, so that the toast names the user the question was about even
    // if the page has changed by the time of the answer.
    const QString name = shownName();
    // The dialog needs an item to open from. unblock() and the menus may have lost theirs, so the
    // page's view stands in for a null control.
    Dialogs::confirmDialog(control ? control : view(), options, this,
                           [this, action, name, control = QPointer<QQuickItem>(control)](const QVariant &yes) {
                               if (yes.toBool())
                                   act(action, name, control);
                           });
}

// The handle is taken by value. The coroutine's copy keeps the controller alive until the action
// has ended, also when the page has been closed.
Job<void> UserProfilePage::runAct(Handle<UserProfileController> profile, RelationshipAction action)
{
    co_await profile->act(action);
}

// `name` is a copy because it is read after the request, when the caller's string may be gone.
Job<void> UserProfilePage::runMute(bool mute, QString name)
{
    // The locked pointer is held to the end of the coroutine, so the repository stays for the
    // whole request.
    const auto posts = m_posts.lock();
    if (!posts)
        co_return;
    // The page and its controller may go while the request runs.
    QPointer<UserProfilePage> self(this);
    Handle<UserProfileController> profile = m_profile;
    try {
        if (mute)
            co_await posts->muteUser(m_username);
        else
            co_await posts->unmuteUser(m_username);
    } catch (...) {
        // With the page gone there is nowhere to show the error, so it is dropped. Either way
        // setMuted() is not reached and the menu keeps its old entry.
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    // Done only after the service has agreed, and even without the page, as `profile` holds the
    // controller. Once the relationship shown carries the new flag, the menu offers the opposite
    // entry.
    profile->setMuted(mute);
    if (self) {
        showSnack(self, mute ? QStringLiteral("Записи ") + name + QStringLiteral(" больше не показываем в ленте")
                             : name + QStringLiteral(" снова в ленте"));
    }
}

void UserProfilePage::report()
{
    const auto user = shownUser();
    if (!user)
        return;
    // The id is fixed as the sheet opens, so the report concerns the user seen then, whatever the
    // page shows when the reason comes back.
    showReportSheet(view(), QStringLiteral("пользователя"), this, [this, id = user->id](const QVariant &reason) {
        // An invalid reason means that none was chosen, so nothing is sent.
        if (!reason.isValid())
            return;
        // Locked only now and not when the sheet opened, so waiting for an answer doesn't hold the
        // repository.
        const auto posts = m_posts.lock();
        if (!posts)
            return;
        runUserAction(this, posts->report(id, reason.toString(), QStringLiteral("user")), QPointer<QObject>(this),
                      QStringLiteral("Жалоба отправлена"));
    });
}

} // namespace pelm
