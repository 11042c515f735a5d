// A stand-alone fake of the service's account requests, for clicking
// through the client by hand:
//   PELM_API_BASE_URL=http://127.0.0.1:8765 build/pelm
// Seeded with a confirmed account, an unconfirmed one and a reset token.
#include "support/fake_service.h"

#include <QCoreApplication>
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
    bool verified = false;
};

struct State {
    QList<Account> accounts;
    QMap<QString, qint64> tokens;          // bearer token -> account id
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

QString text(const LoggedRequest &r, const char *key)
{
    if (!r.json || !r.json->is_object() || !r.json->contains(key) || !(*r.json)[key].is_string())
        return {};
    return QString::fromStdString((*r.json)[key].get<std::string>());
}

bool flag(const LoggedRequest &r, const char *key)
{
    return r.json && r.json->is_object() && r.json->contains(key) && (*r.json)[key].is_boolean()
           && (*r.json)[key].get<bool>();
}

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

QString issueToken(State &s, const Account &a)
{
    const QString token = QStringLiteral("fake-token-%1").arg(s.nextToken++);
    s.tokens.insert(token, a.id);
    return token;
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
    };
    state->resetTokens.insert(QStringLiteral("reset-token-1"), QStringLiteral("anna@example.ru"));

    FakeService service;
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
        return FakeResponse::ok(Json{{"user", userJson(*a)}, {"token", issueToken(*state, *a).toStdString()}});
    });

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
        return FakeResponse::ok(Json{{"user", userJson(a)}, {"token", issueToken(*state, a).toStdString()}});
    });

    service.on(QStringLiteral("GET"), QStringLiteral("/me"), [state](const LoggedRequest &r) {
        Account *a = byToken(*state, r);
        if (!a)
            return FakeResponse::withStatus(401, Json{{"message", "Требуется вход."}});
        if (!a->verified)
            return unverified();
        return FakeResponse::ok(Json{{"data", userJson(*a)}});
    });

    service.on(QStringLiteral("POST"), QStringLiteral("/logout"), [state](const LoggedRequest &r) {
        const QByteArray auth = r.header("Authorization");
        if (auth.startsWith("Bearer "))
            state->tokens.remove(QString::fromUtf8(auth.mid(7)));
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

    std::printf("http://127.0.0.1:%u\n", unsigned(port));
    std::printf("accounts: anna@example.ru / password1 (confirmed), boris@example.ru / password1 (unconfirmed)\n");
    std::printf("reset link: /reset-password/reset-token-1?email=anna@example.ru\n");
    std::fflush(stdout);
    return app.exec();
}
