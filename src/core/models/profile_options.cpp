/*
 * Supplies the fixed choices of the select fields and turns a stored value back into its label.
 * Each list is a function-local static, built on the first call and returned by reference, so
 * callers share one copy that lasts as long as the program. The two helpers build the entries from
 * UTF-8 literals, with or without a description.
 */
#include "core/models/profile_options.h"

namespace pelm {

namespace {

// The description stays unset, which descriptionOrEmpty shows as an empty string.
ProfileOption option(const char *value, const char *label)
{
    return {QString::fromUtf8(value), QString::fromUtf8(label), std::nullopt};
}

ProfileOption category(const char *value, const char *label, const char *description)
{
    return {QString::fromUtf8(value), QString::fromUtf8(label), QString::fromUtf8(description)};
}

} // namespace

const QList<ProfileOption> &ProfileOptions::gender()
{
    static const QList<ProfileOption> list{option("male", "Мужской"), option("female", "Женский")};
    return list;
}

const QList<ProfileOption> &ProfileOptions::relationship()
{
    // The first string of an entry is matched against stored values, so changing it breaks the
    // lookup of values already stored; the label can be reworded freely.
    static const QList<ProfileOption> list{
        option("single", "Свободен(на)"),     option("in_relationship", "Встречаюсь"),
        option("engaged", "Помолвлен(а)"),     option("married", "В браке"),
        option("complicated", "Всё сложно"),   option("searching", "В активном поиске"),
    };
    return list;
}

const QList<ProfileOption> &ProfileOptions::visibility()
{
    static const QList<ProfileOption> list{option("everyone", "Все пользователи"), option("friends", "Только друзья"),
                                           option("only_me", "Только я")};
    return list;
}

const QList<ProfileOption> &ProfileOptions::messagePrivacy()
{
    // Lists are not interchangeable: this one ends in "no_one" where visibility() has "only_me",
    // and "everyone" is labelled differently in each.
    static const QList<ProfileOption> list{option("everyone", "Все"), option("friends", "Только друзья"),
                                           option("no_one", "Никто")};
    return list;
}

const QList<ProfileOption> &ProfileOptions::communityPrivacy()
{
    static const QList<ProfileOption> list{option("open", "Открытое"), option("closed", "Закрытое"),
                                           option("private", "Частное")};
    return list;
}

const QList<ProfileOption> &ProfileOptions::postPolicy()
{
    static const QList<ProfileOption> list{option("everyone", "Все участники"), option("staff", "Только руководство")};
    return list;
}

const QList<ProfileOption> &ProfileOptions::notificationCategories()
{
    static const QList<ProfileOption> list{
        category("friends", "Друзья", "Заявки в друзья и их принятие."),
        category("reactions", "Реакции", "Когда оценивают ваши записи и фотографии."),
        category("comments", "Комментарии", "Комментарии к вашему и ответы на ваши комментарии."),
        category("mentions", "Упоминания", "Когда вас упоминают через @ник."),
        category("communities", "Сообщества", "Приглашения, заявки, решения по записям и напоминания о встречах."),
    };
    return list;
}

QString ProfileOptions::labelFor(const QList<ProfileOption> &options, const std::optional<QString> &value)
{
    if (!value)
        return QString();
    for (const ProfileOption &o : options) {
        // The match is exact and case-sensitive: in gender(), "male" gives "Мужской", while "Male"
        // falls through and comes back as it is.
        if (o.value == *value)
            return o.label;
    }
    return *value;
}

} // namespace pelm
