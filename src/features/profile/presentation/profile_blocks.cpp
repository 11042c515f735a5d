/*
 * Turns a User into the nested maps and lists that a profile page displays, with the Russian
 * labels already in place. profileBlocks builds the whole map: head values, counters, media links,
 * "about" rows, interests and favourites. The smaller functions decide what counts as filled and
 * how a value reads. The top-level keys are present whatever the user holds; missing data becomes
 * an empty text or list instead. Nothing about the user is kept between calls, and the current
 * time is passed in.
 */
#include "features/profile/presentation/profile_blocks.h"

#include "core/models/profile_options.h"
#include "core/navigation/app_routes.h"
#include "core/utils/text_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariantList>

namespace pelm {

namespace {

QString labelFor(const QList<ProfileOption> &options, const QString &value)
{
    for (const ProfileOption &option : options) {
        if (option.value == value)
            return option.label;
    }
    // A value the options do not list is shown as it came, so the row never loses its content.
    return value;
}

QVariantMap counter(const QString &label, const std::optional<qint64> &count, const QString &key)
{
    // An unknown count reads as 0 here, unlike in mediaLink. Counts go out as double, which holds
    // whole numbers exactly up to 2^53.
    return {{QStringLiteral("label"), label},
            {QStringLiteral("count"), double(count.value_or(0))},
            {QStringLiteral("key"), key}};
}

QVariantMap mediaLink(const char *icon, const QString &label, const std::optional<qint64> &count, const QString &path)
{
    // -1 stands for an unknown count, so that a real 0 can be told apart from it.
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("label"), label},
            {QStringLiteral("count"), count ? double(*count) : -1.0},
            {QStringLiteral("path"), path}};
}

} // namespace

bool profileFilled(const std::optional<QString> &text)
{
    // Text of spaces alone counts as not filled. A true answer also guarantees that the optional
    // has a value, which the callers rely on when they dereference it straight afterwards.
    return text && !text->trimmed().isEmpty();
}

bool profileHasFavorites(const User &user)
{
    // Tests the same three texts in the same way as the favourites in profileBlocks, so it is true
    // exactly when that list has entries. A favourite added there belongs here too.
    return profileFilled(user.favoriteMusic) || profileFilled(user.favoriteMovies) || profileFilled(user.favoriteBooks);
}

QString profilePresence(const User &user, const QDateTime &now)
{
    // Being online wins over a last-seen time; a user with neither gets an empty text.
    if (user.isOnline)
        return QStringLiteral("онлайн");
    if (user.lastSeenAt)
        return QStringLiteral("был(а) ") + humanTime(*user.lastSeenAt, now);
    return {};
}

QString profileShownLink(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://(www\\.)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // QString::remove changes the string in place, so it works on a copy of the const argument.
    QString shown = link;
    return shown.remove(scheme);
}

// Rows are appended in the order the page lists them, and a missing or blank value gives no row at
// all.
QList<ProfileInfoRow> profileAboutRows(const User &user)
{
    QList<ProfileInfoRow> rows;
    if (profileFilled(user.city))
        rows.append({QStringLiteral("location"), QStringLiteral("Город"), *user.city});
    if (profileFilled(user.hometown))
        rows.append({QStringLiteral("news"), QStringLiteral("Родной город"), *user.hometown});
    if (user.birthday) {
        // The locale is fixed to Russian to match the labels, whatever the system uses: 5 May 1990
        // becomes "5 мая 1990".
        const QString date = QLocale(QLocale::Russian).toString(user.birthday->date(), QStringLiteral("d MMMM yyyy"));
        rows.append({QStringLiteral("cake"), QStringLiteral("День рождения"), date});
    }
    if (profileFilled(user.gender))
        rows.append({QStringLiteral("users"), QStringLiteral("Пол"), labelFor(ProfileOptions::gender(), *user.gender)});
    if (profileFilled(user.relationshipStatus)) {
        rows.append({QStringLiteral("heart"), QStringLiteral("Семейное положение"),
                     labelFor(ProfileOptions::relationship(), *user.relationshipStatus)});
    }
    if (profileFilled(user.occupation))
        rows.append({QStringLiteral("briefcase"), QStringLiteral("Деятельность"), *user.occupation});
    // The address is given twice, as the value and as the link. The link's presence makes
    // profileBlocks shorten the shown value and set isLink.
    if (profileFilled(user.website))
        rows.append({QStringLiteral("link"), QStringLiteral("Сайт"), *user.website, *user.website});
    // The fields are filled by position: nullopt leaves the link empty so that `true` lands in
    // isPrivate.
    if (profileFilled(user.phone))
        rows.append({QStringLiteral("phone"), QStringLiteral("Телефон"), *user.phone, std::nullopt, true});
    if (profileFilled(user.email)) {
        // An absent verification mark is shown as not verified.
        const QString note = user.isEmailVerified.value_or(false) ? QStringLiteral("подтверждён")
                                                                   : QStringLiteral("не подтверждён");
        rows.append({QStringLiteral("at"), QStringLiteral("E-mail"), *user.email, std::nullopt, true, note});
    }
    return rows;
}

QVariantMap profileBlocks(const User &user, bool ownPage, bool counterTaps, const QDateTime &now)
{
    QVariantMap blocks{
        {QStringLiteral("userId"), double(user.id)},
        {QStringLiteral("name"), user.name},
        {QStringLiteral("handle"), user.handleOrEmpty()},
        {QStringLiteral("avatarUrl"), user.avatarUrlOrEmpty()},
        {QStringLiteral("coverUrl"), user.coverUrlOrEmpty()},
        {QStringLiteral("online"), user.isOnline},
        {QStringLiteral("presence"), profilePresence(user, now)},
        {QStringLiteral("status"), profileFilled(user.status) ? *user.status : QString()},
        {QStringLiteral("bio"), profileFilled(user.bio) ? *user.bio : QString()},
    };

    QVariantList counters;
    // The four counters appear together or not at all, and the friends and posts counts decide.
    // With 12 friends and the rest unknown the page gets 12, 0, 0 and 0; a known subscribers count
    // alone gives an empty list.
    if (user.friendsCount || user.postsCount) {
        // An empty key marks a counter that does not react to taps. Posts get one in every case,
        // the others only when counterTaps is off.
        const auto key = [counterTaps](const char *k) { return counterTaps ? QString::fromLatin1(k) : QString(); };
        counters << counter(QStringLiteral("друзей"), user.friendsCount, key("friends"))
                 << counter(QStringLiteral("подписчиков"), user.subscribersCount, key("subscribers"))
                 << counter(QStringLiteral("подписок"), user.subscriptionsCount, key("subscriptions"))
                 << counter(QStringLiteral("записей"), user.postsCount, QString());
    }
    blocks.insert(QStringLiteral("counters"), counters);

    QVariantList media;
    // The media paths are built from the user name, so a user without one has no links; the check
    // also guards the dereference below.
    if (user.hasUsername()) {
        const QString &name = *user.username;
        media << mediaLink("images", QStringLiteral("Фото"), user.photosCount, AppRoutes::userAlbumsPath(name))
              << mediaLink("film", QStringLiteral("Клипы"), user.reelsCount, AppRoutes::userReelsPath(name))
              << mediaLink("file-text", QStringLiteral("Материалы"), user.articlesCount,
                           AppRoutes::userArticlesPath(name));
    }
    blocks.insert(QStringLiteral("media"), media);

    const QList<ProfileInfoRow> rows = profileAboutRows(user);
    QVariantList aboutRows;
    bool anyPrivate = false;
    for (const ProfileInfoRow &row : rows) {
        // Phone and e-mail are the rows marked private, so the subtitle about them appears exactly
        // when at least one of them is listed.
        anyPrivate = anyPrivate || row.isPrivate;
        aboutRows << QVariantMap{{QStringLiteral("icon"), row.icon},
                                 {QStringLiteral("label"), row.label},
                                 {QStringLiteral("value"), row.link ? profileShownLink(row.value) : row.value},
                                 {QStringLiteral("isLink"), row.link.has_value()},
                                 {QStringLiteral("isPrivate"), row.isPrivate},
                                 {QStringLiteral("note"), row.note.value_or(QString())}};
    }
    // The own page keeps the section even with no rows; on another user's page an empty one is
    // hidden.
    blocks.insert(QStringLiteral("aboutShown"), ownPage || !rows.isEmpty());
    blocks.insert(QStringLiteral("aboutSubtitle"),
                  anyPrivate ? QStringLiteral("Телефон и e-mail видны только вам") : QString());
    blocks.insert(QStringLiteral("aboutRows"), aboutRows);

    QStringList interests;
    for (const QString &interest : user.interests)
        interests << interest;
    blocks.insert(QStringLiteral("interests"), interests);

    QVariantList favorites;
    // Takes the list by reference and skips blank texts, so the calls below fix the order and only
    // filled favourites get an entry.
    const auto favorite = [&favorites](const QString &label, const std::optional<QString> &text) {
        if (profileFilled(text))
            favorites << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("text"), *text}};
    };
    favorite(QStringLiteral("Музыка"), user.favoriteMusic);
    favorite(QStringLiteral("Фильмы"), user.favoriteMovies);
    favorite(QStringLiteral("Книги"), user.favoriteBooks);
    blocks.insert(QStringLiteral("favorites"), favorites);
    return blocks;
}

} // namespace pelm
