// A stand-alone fake of the service's account, account settings, posts,
// comments, articles, messaging, people, profile, notification, community
// and photo requests, for clicking through the client by hand:
//   PELM_API_BASE_URL=http://127.0.0.1:8765 build/pelm
// Seeded with a confirmed account, an unconfirmed one, a reset token, a feed
// of posts and conversations, one of which gets a new message every 20
// seconds (PELM_FAKE_ARRIVALS=0 stops them), friends, requests, friend lists
// and two days of notifications, communities in every relation to the
// viewer with their discussions, events, members and invite links, and
// albums and photos of the account, of people and of communities.
#include "support/fake_articles.h"
#include "support/fake_communities.h"
#include "support/fake_feed.h"
#include "support/fake_messages.h"
#include "support/fake_people.h"
#include "support/fake_photos.h"
#include "support/fake_reels.h"
#include "support/fake_service.h"
#include "support/fake_stories.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QMap>
#include <QTextStream>

#include <cstdio>

using namespace pelm;
using namespace pelm::testing;

namespace {

struct Account {
    qint64 id = 0;
    QString name;
    QString username;
    QString email;
    QString password;
    // Until this is true, sign-in answers 403 and viewerOf treats the account as signed out.
    bool verified = false;
    // What "/me/settings" answers with; switches and privacy change by PATCH.
    Json settings = Json{{"notifications", Json::object()},
                         {"digest_enabled", false},
                         {"privacy",
                          {{"profile_visibility", "everyone"},
                           {"message_privacy", "everyone"},
                           {"friends_visibility", "everyone"},
                           {"indexable", true}}},
                         {"blocked_users", Json::array()},
                         {"muted_users", Json::array()},
                         {"muted_communities", Json::array()},
                         {"hidden_posts_count", 0}};
};

// One issued bearer token as the sessions list shows it.
struct Session {
    // Names the session in the list and in DELETE /me/tokens/:id, so that the list need not carry
    // the tokens.
    qint64 id = 0;
    qint64 accountId = 0;
    QString name;
    QString createdAt;
    QString lastUsedAt; // empty: never used since it was issued
};

// What the account handlers share through one shared_ptr. tokens and sessions have the same keys,
// which issueToken and forgetToken keep in step. byEmail and byToken hand out pointers into
// accounts, so such a pointer must not be used after an account is added or removed.
struct State {
    QList<Account> accounts;
    QMap<QString, qint64> tokens;          // bearer token -> account id
    QMap<QString, Session> sessions;       // bearer token -> its session
    qint64 nextSessionId = 1;
    QMap<QString, QString> resetTokens;    // reset token -> e-mail
    int nextToken = 1;
};

Json userJson(const Account &a)
{
    return Json{{"id", a.id},
                {"name", a.name.toStdString()},
                {"username", a.username.toStdString()},
                {"email", a.email.toStdString()},
                {"is_email_verified", a.verified}};
}

// Reads a string from a JSON body. A missing body, a body that is not an object, a missing key and
// a value of another type give an empty string, so the handlers can check for emptiness alone. The
// contains test has to come before the lookup, because operator[] on a const Json must not be
// given a missing key.
QString text(const LoggedRequest &r, const char *key)
{
    if (!r.json || !r.json->is_object() || !r.json->contains(key) || !(*r.json)[key].is_string())
        return {};
    return QString::fromStdString((*r.json)[key].get<std::string>());
}

// True for the JSON literal true alone; 1, the string "true" and a missing key count as not
// accepted.
bool flag(const LoggedRequest &r, const char *key)
{
    return r.json && r.json->is_object() && r.json->contains(key) && (*r.json)[key].is_boolean()
           && (*r.json)[key].get<bool>();
}

// Builds the 422 answer of a failed form. Under errors a field name leads to a list of messages,
// as in {"email": ["..."]}; Json::array keeps the single message in a list instead of a bare
// string.
FakeResponse invalid(const QMap<QString, QString> &errors)
{
    Json list = Json::object();
    for (auto it = errors.constBegin(); it != errors.constEnd(); ++it)
        list[it.key().toStdString()] = Json::array({it.value().toStdString()});
    return FakeResponse::withStatus(422, Json{{"message", "Проверьте поля формы."}, {"errors", list}});
}

FakeResponse unverified()
{
    return FakeResponse::withStatus(403, Json{{"message", "Подтвердите адрес электронной почты."},
                                              {"code", "email_unverified"}});
}

Account *byEmail(State &s, const QString &email)
{
    for (auto &a : s.accounts)
        if (a.email.compare(email.trimmed(), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// Finds the account behind the Authorization header: the seven characters of "Bearer " are cut off
// and the rest is looked up in tokens. An unknown token gives -1, which no account has, as ids
// start at 1, so it ends in null like a missing header.
Account *byToken(State &s, const LoggedRequest &r)
{
    const QByteArray auth = r.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return nullptr;
    const auto id = s.tokens.value(QString::fromUtf8(auth.mid(7)), -1);
    for (auto &a : s.accounts)
        if (a.id == id)
            return &a;
    return nullptr;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// Signs an account in: makes a token and records its session under the same key. Both counters
// start at 1 and move together, so the first call gives fake-token-1 with session 1, the second
// fake-token-2 with session 2.
QString issueToken(State &s, const Account &a, const QString &deviceName = {})
{
    const QString token = QStringLiteral("fake-token-%1").arg(s.nextToken++);
    s.tokens.insert(token, a.id);
    s.sessions.insert(token, Session{s.nextSessionId++, a.id, deviceName, nowText(), {}});
    return token;
}

QString bearerOf(const LoggedRequest &r)
{
    const QByteArray auth = r.header("Authorization");
    return auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
}

// Both entries have to go together: a token left in tokens would still sign its account in, though
// the sessions list no longer showed it. An unknown token changes nothing.
void forgetToken(State &s, const QString &token)
{
    s.tokens.remove(token);
    s.sessions.remove(token);
}

FakeResponse signInNeeded()
{
    return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
}

const QStringList &visibilityValues()
{
    static const QStringList values{"everyone", "friends", "only_me"};
    return values;
}

const QStringList &messagePrivacyValues()
{
    static const QStringList values{"everyone", "friends", "no_one"};
    return values;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quint16 port = 8765;
    if (argc > 1)
        port = quint16(QString::fromLocal8Bit(argv[1]).toUInt());

    auto state = std::make_shared<State>();
    state->accounts = {
        {1, QStringLiteral("Анна Смирнова"), QStringLiteral("anna"), QStringLiteral("anna@example.ru"),
         QStringLiteral("password1"), true},
        {2, QStringLiteral("Борис Новиков"), QStringLiteral("boris"), QStringLiteral("boris@example.ru"),
         QStringLiteral("password1"), false},
        // A second confirmed account, to sign out and in as someone else.
        {3, QStringLiteral("Вера Орлова"), QStringLiteral("vera"), QStringLiteral("vera@example.ru"),
         QStringLiteral("password1"), true},
    };
    state->resetTokens.insert(QStringLiteral("reset-token-1"), QStringLiteral("anna@example.ru"));
    // Other devices of the confirmed account, for the sessions list.
    issueToken(*state, state->accounts[0], QStringLiteral("Android 14 (Пелм)"));
    issueToken(*state, state->accounts[0], QStringLiteral("web"));
    // fake-token-1 came from the first issueToken call above, so this is the Android session. The
    // web one, fake-token-2, keeps an empty lastUsedAt and shows a session not used since it was
    // issued.
    state->sessions[QStringLiteral("fake-token-1")].lastUsedAt = QStringLiteral("2026-12-01T08:05:00Z");

    FakeService service;
    // The constructor already listens on a random port; this adds a second, fixed one, which a
    // client started by hand can be pointed at. It fails if the port is taken, for example by
    // another copy of this program.
    if (!service.listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }

    service.on(QStringLiteral("POST"), QStringLiteral("/login"), [state](const LoggedRequest &r) {
        Account *a = byEmail(*state, text(r, "email"));
        if (!a || a->password != text(r, "password"))
            return invalid({{QStringLiteral("email"), QStringLiteral("Неверный e-mail или пароль.")}});
        if (!a->verified)
            return unverified();
        return FakeResponse::ok(
            Json{{"user", userJson(*a)}, {"token", issueToken(*state, *a, text(r, "device_name")).toStdString()}});
    });

    // Collects the errors of the whole form before answering, so the client can mark several
    // fields at once. A good form adds an unconfirmed account and gives it a token straight away,
    // which viewerOf does not accept until the address is confirmed.
    service.on(QStringLiteral("POST"), QStringLiteral("/register"), [state](const LoggedRequest &r) {
        QMap<QString, QString> errors;
        const QString email = text(r, "email");
        if (text(r, "first_name").isEmpty())
            errors.insert(QStringLiteral("first_name"), QStringLiteral("Укажите имя."));
        if (email.isEmpty())
            errors.insert(QStringLiteral("email"), QStringLiteral("Укажите e-mail."));
        else if (byEmail(*state, email))
            errors.insert(QStringLiteral("email"), QStringLiteral("Этот e-mail уже занят."));
        for (const auto &a : state->accounts)
            if (a.username == text(r, "username"))
                errors.insert(QStringLiteral("username"), QStringLiteral("Это имя пользователя уже занято."));
        if (text(r, "password") != text(r, "password_confirmation"))
            errors.insert(QStringLiteral("password_confirmation"), QStringLiteral("Пароли не совпадают."));
        if (!flag(r, "accept_terms"))
            errors.insert(QStringLiteral("accept_terms"), QStringLiteral("Нужно принять соглашение."));
        if (!flag(r, "accept_distribution"))
            errors.insert(QStringLiteral("accept_distribution"), QStringLiteral("Нужно согласие на распространение."));
        if (!errors.isEmpty())
            return invalid(errors);
        Account a{qint64(state->accounts.size() + 1),
                  (text(r, "first_name") + QLatin1Char(' ') + text(r, "last_name")).trimmed(),
                  text(r, "username"), email, text(r, "password"), false};
        state->accounts.append(a);
        return FakeResponse::ok(
            Json{{"user", userJson(a)}, {"token", issueToken(*state, a, text(r, "device_name")).toStdString()}});
    });

    service.on(QStringLiteral("GET"), QStringLiteral("/me"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
        if (!a->verified)
            return unverified();
        return FakeResponse::ok(Json{{"data", userJson(*a)}});
    });

    // Needs no valid token: forgetting an unknown or empty one removes nothing, and signing out
    // twice gets the same answer.
    service.on(QStringLiteral("POST"), QStringLiteral("/logout"), [state](const LoggedRequest &r) {
        forgetToken(*state, bearerOf(r));
        return FakeResponse::ok(Json{{"message", "Вы вышли."}});
    });

    // Sending the confirmation e-mail confirms the address at once, so that
    // "Я подтвердил" succeeds on the next press.
    service.on(QStringLiteral("POST"), QStringLiteral("/email/verification-notification"),
               [state](const LoggedRequest &r) {
                   if (Account *a = byEmail(*state, text(r, "email")))
                       a->verified = true;
                   return FakeResponse::ok(Json{{"message", "Письмо отправлено. Адрес подтверждён (фейк)."}});
               });

    // The answer is the same whether or not the address is registered; the link goes to the
    // program's output, which stands in for the e-mail.
    service.on(QStringLiteral("POST"), QStringLiteral("/password/forgot"), [state](const LoggedRequest &r) {
        if (text(r, "email").isEmpty())
            return invalid({{QStringLiteral("email"), QStringLiteral("Укажите e-mail.")}});
        if (byEmail(*state, text(r, "email"))) {
            const QString token = QStringLiteral("reset-token-%1").arg(state->resetTokens.size() + 1);
            state->resetTokens.insert(token, text(r, "email").trimmed().toLower());
            std::printf("reset link: /reset-password/%s?email=%s\n", qPrintable(token),
                        qPrintable(text(r, "email").trimmed()));
            std::fflush(stdout);
        }
        return FakeResponse::ok(Json{{"message", "Если адрес зарегистрирован, письмо отправлено."}});
    });

    // Finishes what /password/forgot began. A token counts for the address stored with it and is
    // removed once the password is changed, so the same link fails the second time. A password
    // that is too short does not use it up.
    service.on(QStringLiteral("POST"), QStringLiteral("/password/reset"), [state](const LoggedRequest &r) {
        const QString token = text(r, "token");
        if (!state->resetTokens.contains(token) || state->resetTokens.value(token) != text(r, "email"))
            return invalid({{QStringLiteral("email"), QStringLiteral("Ссылка недействительна или устарела.")}});
        if (text(r, "password").size() < 8)
            return invalid({{QStringLiteral("password"), QStringLiteral("Пароль должен быть не короче 8 символов.")}});
        if (Account *a = byEmail(*state, text(r, "email")))
            a->password = text(r, "password");
        state->resetTokens.remove(token);
        return FakeResponse::ok(Json{{"message", "Пароль изменён."}});
    });

    // ---- account settings of the signed-in account

    // Who and what is shut out lives with the feed and the people (who know
    // everyone the viewer blocked); the settings report it.
    auto shutOut = std::make_shared<ShutOutOf>();
    // Both holders are empty here; installFeed and installPeople fill them further down. The
    // handlers below capture the shared pointers, not the functions, and so see them once they are
    // set.
    auto blockedOf = std::make_shared<BlockedOf>();
    // Puts together what the settings requests answer. It works on a copy, so what the feed and
    // the people report is merged in anew for each request and not saved in the account. The
    // blocked list is set last and replaces one that update may have brought.
    auto settingsOf = [shutOut, blockedOf](const Account &a) {
        Json settings = a.settings;
        if (*shutOut)
            settings.update((*shutOut)());
        if (*blockedOf)
            settings["blocked_users"] = (*blockedOf)(FeedViewer{a.id, a.name, a.username});
        return settings;
    };

    service.on(QStringLiteral("GET"), QStringLiteral("/me/settings"), [state, settingsOf](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        return FakeResponse::ok(settingsOf(*a));
    });

    // Changes just the keys that were sent and answers with the whole settings. Privacy is checked
    // before anything is written, so a value refused there leaves the account as it was,
    // notifications and digest included.
    service.on(QStringLiteral("PATCH"), QStringLiteral("/me/settings"), [state, settingsOf](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        const Json body = r.json && r.json->is_object() ? *r.json : Json::object();
        if (body.contains("privacy") && body["privacy"].is_object()) {
            const Json &privacy = body["privacy"];
            QMap<QString, QString> errors;
            // A key that was not sent passes. A value outside the list is reported with its path:
            // message_privacy set to only_me gives an error under privacy.message_privacy, since
            // only_me belongs to the other two.
            auto check = [&](const char *key, const QStringList &allowed) {
                if (privacy.contains(key)
                    && (!privacy[key].is_string()
                        || !allowed.contains(QString::fromStdString(privacy[key].get<std::string>()))))
                    errors.insert(QStringLiteral("privacy.") + QLatin1String(key),
                                  QStringLiteral("Недопустимое значение."));
            };
            check("profile_visibility", visibilityValues());
            check("friends_visibility", visibilityValues());
            check("message_privacy", messagePrivacyValues());
            if (!errors.isEmpty())
                return invalid(errors);
            for (auto it = privacy.begin(); it != privacy.end(); ++it)
                a->settings["privacy"][it.key()] = it.value();
        }
        if (body.contains("notifications") && body["notifications"].is_object()) {
            // Switches are merged one by one, and those not sent keep their value. A value that is
            // not a boolean is stored as false, so the client reads back booleans.
            for (auto it = body["notifications"].begin(); it != body["notifications"].end(); ++it)
                a->settings["notifications"][it.key()] = it.value().is_boolean() && it.value().get<bool>();
        }
        if (body.contains("digest_enabled") && body["digest_enabled"].is_boolean())
            a->settings["digest_enabled"] = body["digest_enabled"];
        return FakeResponse::ok(settingsOf(*a));
    });

    service.on(QStringLiteral("GET"), QStringLiteral("/me/tokens"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        const QString current = bearerOf(r);
        // Listing the sessions counts as a use of the current one. byToken has found the token, so
        // its session exists and operator[] does not create an empty one.
        state->sessions[current].lastUsedAt = nowText();
        // Oldest first, by id: the tokens' own order would put "-10" before "-2".
        QMap<qint64, QString> byId;
        for (auto it = state->sessions.constBegin(); it != state->sessions.constEnd(); ++it) {
            if (it.value().accountId == a->id)
                byId.insert(it.value().id, it.key());
        }
        Json list = Json::array();
        // Iterating a QMap goes over its values in key order, which here means tokens by rising
        // session id.
        for (const QString &token : byId) {
            const Session &session = state->sessions[token];
            Json entry{{"id", session.id},
                       {"is_current", token == current},
                       {"created_at", session.createdAt.toStdString()}};
            if (!session.name.isEmpty())
                entry["name"] = session.name.toStdString();
            if (!session.lastUsedAt.isEmpty())
                entry["last_used_at"] = session.lastUsedAt.toStdString();
            list.push_back(entry);
        }
        return FakeResponse::ok(Json{{"data", list}});
    });

    // Ends one session of the signed-in account, which may be the one making the request. The
    // account is compared as well as the id, so another account's session gets 404 like one that
    // does not exist.
    service.on(QStringLiteral("DELETE"), QStringLiteral("/me/tokens/:id"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        // The last path segment: /me/tokens/2 gives 2. Text that is not a number gives 0, which
        // matches nothing, as session ids start at 1.
        const qint64 id = r.path.section(QLatin1Char('/'), -1).toLongLong();
        for (auto it = state->sessions.constBegin(); it != state->sessions.constEnd(); ++it) {
            if (it.value().id == id && it.value().accountId == a->id) {
                forgetToken(*state, it.key());
                // Returning right here matters: the removal has made the loop's iterator invalid.
                return FakeResponse::withStatus(204);
            }
        }
        return FakeResponse::withStatus(404, Json{{"message", "Сессия не найдена."}});
    });

    service.on(QStringLiteral("PATCH"), QStringLiteral("/me/password"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        if (text(r, "current_password") != a->password)
            return invalid({{QStringLiteral("current_password"), QStringLiteral("Неверный текущий пароль.")}});
        if (text(r, "password").size() < 8)
            return invalid({{QStringLiteral("password"), QStringLiteral("Пароль должен быть не короче 8 символов.")}});
        if (text(r, "password") != text(r, "password_confirmation"))
            return invalid({{QStringLiteral("password"), QStringLiteral("Пароли не совпадают.")}});
        a->password = text(r, "password");
        return FakeResponse::ok(Json{{"message", "Пароль обновлён."}});
    });

    // A new address is unconfirmed until the confirmation e-mail is "sent"
    // again from the verification screen.
    service.on(QStringLiteral("PATCH"), QStringLiteral("/me/email"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        const QString email = text(r, "email");
        if (text(r, "current_password") != a->password)
            return invalid({{QStringLiteral("current_password"), QStringLiteral("Неверный текущий пароль.")}});
        if (!email.contains(QLatin1Char('@')))
            return invalid({{QStringLiteral("email"), QStringLiteral("Укажите корректный e-mail.")}});
        if (Account *other = byEmail(*state, email); other && other != a)
            return invalid({{QStringLiteral("email"), QStringLiteral("Этот e-mail уже занят.")}});
        if (email == a->email)
            return FakeResponse::ok(Json{{"message", "Адрес не изменился."}, {"is_email_verified", a->verified}});
        a->email = email;
        // The token stays valid, but viewerOf returns nobody for it until the new address is
        // confirmed.
        a->verified = false;
        return FakeResponse::ok(
            Json{{"message", "Мы отправили письмо на новый адрес."}, {"is_email_verified", false}});
    });

    service.on(QStringLiteral("DELETE"), QStringLiteral("/me"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return signInNeeded();
        if (text(r, "password") != a->password)
            return invalid({{QStringLiteral("password"), QStringLiteral("Неверный пароль.")}});
        // Copied out because a points into the list that removeIf changes below.
        const qint64 id = a->id;
        // keys returns a list of its own, so tokens can be removed from the map while the loop
        // runs.
        for (const QString &token : state->tokens.keys(id))
            forgetToken(*state, token);
        state->accounts.removeIf([id](const Account &account) { return account.id == id; });
        return FakeResponse::withStatus(204);
    });

    // How the installed parts learn who is asking. It looks the account up anew at each call, so
    // confirming an address or signing out takes effect with the next request; an unconfirmed
    // account counts as nobody.
    const ViewerOf viewerOf = [state](const LoggedRequest &r) -> std::optional<FeedViewer> {
        const Account *a = byToken(*state, r);
        if (!a || !a->verified)
            return std::nullopt;
        return FeedViewer{a->id, a->name, a->username};
    };
    *shutOut = installFeed(service, viewerOf);
    installArticles(service, viewerOf);
    // Sets new messages going by default. A value already in the environment is kept, so
    // PELM_FAKE_ARRIVALS=0 still turns them off.
    if (!qEnvironmentVariableIsSet("PELM_FAKE_ARRIVALS"))
        qputenv("PELM_FAKE_ARRIVALS", "1");
    installMessages(service, viewerOf);
    // It takes over some people routes of the two above and wraps "/me".
    *blockedOf = installPeople(service, viewerOf);
    // After the feed and the people: it hands muting, walls, friends and
    // discussion replies on to them.
    installCommunities(service, viewerOf);
    // Last: whose photos one may see is what the people and the communities
    // say, and it counts the photos on their profiles.
    installPhotos(service, viewerOf);
    installStories(service, viewerOf);
    // After the people, the feed and the photos: the newest route wins, and the reels pass
    // bookmarks of other kinds on to the routes already there.
    installReels(service, viewerOf);

    std::printf("http://127.0.0.1:%u\n", unsigned(port));
    std::printf("accounts: anna@example.ru / password1 (confirmed), boris@example.ru / password1 (unconfirmed), vera@example.ru / password1 (confirmed)\n");
    std::printf("reset link: /reset-password/reset-token-1?email=anna@example.ru\n");
    std::printf("invite links: /join/alumni-welcome (private community), /join/bookclub-spring (expired)\n");
    // Flushed because exec does not return while the service runs, and lines buffered for a pipe
    // or a file would stay unseen.
    std::fflush(stdout);
    return app.exec();
}
