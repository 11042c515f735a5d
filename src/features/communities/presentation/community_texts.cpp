/*
 * Turns a community, or the error met while loading it, into the texts, menu entries, tabs and
 * membership controls that screens show. The functions work from their arguments and keep no state
 * between calls, so they can be called in any order. Choices follow the viewer's membership and
 * the rights in `can`, mostly as chains of checks where the first match wins, so the order of the
 * checks is part of the result. Actions come back as plain values, such as a menu key, a path or
 * an Action, for the caller to carry out.
 */
#include "features/communities/presentation/community_texts.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/web_links.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"

#include <QQuickItem>

#include <algorithm>

namespace pelm {

namespace {

const QString kOpenTitle = QStringLiteral("Открытое");
const QString kClosed = QStringLiteral("Закрытое");
const QString kPrivate = QStringLiteral("Частное");
const QString kCommunity = QStringLiteral("Сообщество");

// The shape of every row communityRules() returns; whatever draws the rows reads these two keys.
QVariantMap row(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

QString communityMeta(const Community &community)
{
    // Collected in a list and joined at the end, so a missing part leaves no stray separator. An
    // open community without a count gives "".
    QStringList parts;
    // Tests whether the count is known, not whether it is above zero: a known 0 is still shown.
    if (community.membersCount)
        parts << plural(*community.membersCount, QStringLiteral("участник"), QStringLiteral("участника"),
                        QStringLiteral("участников"));
    if (!community.isOpen())
        parts << privacyName(community.privacy);
    return parts.join(QStringLiteral(" · "));
}

int bannerGradientIndex(qint64 id)
{
    // The remainder keeps the sign of the id; its magnitude is below 6, so
    // negating it cannot overflow as negating the id itself could.
    const qint64 rest = id % 6;
    // For example -7 leaves -1 and gives 1, the same as 7. The smallest qint64, -2^63, leaves -2
    // and gives 2.
    return int(rest < 0 ? -rest : rest);
}

MembershipButtonView membershipButtonFor(const Community &community, bool compact)
{
    using Kind = MembershipButtonView::Kind;
    using Action = MembershipButtonView::Action;
    // The default view has Kind::none. Without a viewer state the checks below would treat the
    // viewer as an outsider and could offer a join.
    if (!community.hasViewerState)
        return {};
    const CommunityMembership &membership = community.membership;
    // Comes before everything else, so that a banned viewer is never offered an action.
    if (membership.isBanned())
        return {Kind::plate, QStringLiteral("Вы заблокированы"), {}, Action::none};
    if (membership.isPending()) {
        // Withdrawing a request uses the same Action::leave as leaving, so the caller needs no
        // third action.
        return {Kind::button,
                compact ? QStringLiteral("Отозвать заявку") : QStringLiteral("Заявка отправлена — отозвать"),
                QStringLiteral("secondary"), Action::leave};
    }
    if (membership.isInvited()) {
        return {Kind::button, compact ? QStringLiteral("Принять") : QStringLiteral("Принять приглашение"),
                QStringLiteral("soft"), Action::join};
    }
    if (membership.isMember()) {
        // The right decides, not the role: whoever may not leave gets a label without an action,
        // and the role only picks its wording.
        if (!community.can.leave) {
            return {Kind::softPlate, membership.isOwner() ? QStringLiteral("Владелец") : QStringLiteral("Вы участник"),
                    {}, Action::none};
        }
        return {Kind::memberMenu, QStringLiteral("Вы участник"), {}, Action::leave};
    }
    // Reached only by a viewer who is not banned, pending, invited or a member, so the right to
    // join is all that is left to ask.
    if (!community.can.join)
        return {Kind::plate, QStringLiteral("По приглашению"), {}, Action::none};
    // Joining and applying differ in the label alone; both run Action::join.
    return {Kind::button, community.isOpen() ? QStringLiteral("Вступить") : QStringLiteral("Подать заявку"),
            QStringLiteral("soft"), Action::join};
}

std::optional<MembershipNote> membershipNoteFor(const Community &community)
{
    // Ordinary members and outsiders match none of the three states and get no note.
    const CommunityMembership &membership = community.membership;
    if (membership.isPending())
        return MembershipNote{QStringLiteral("Заявка ждёт руководство сообщества"), QStringLiteral("muted")};
    if (membership.isInvited())
        return MembershipNote{QStringLiteral("Вас пригласили в это сообщество"), QStringLiteral("strong")};
    if (membership.isBanned())
        return MembershipNote{QStringLiteral("Вход в это сообщество для вас закрыт"), QStringLiteral("danger")};
    return std::nullopt;
}

QVariantList communityMenuEntries(const Community &community)
{
    const CommunityCan &can = community.can;
    QVariantList entries;
    // A manager gets the invitation entry here and the `else if` keeps it from appearing twice
    // when `can.invite` is set as well.
    if (can.manage) {
        entries << menuEntry(QStringLiteral("Предложенные записи"), "inbox", "suggested");
        entries << menuEntry(QStringLiteral("Пригласить"), "user-plus", "invite");
    } else if (can.invite) {
        entries << menuEntry(QStringLiteral("Пригласить друзей"), "user-plus", "invite");
    }
    if (can.update)
        entries << menuEntry(QStringLiteral("Настройки"), "settings", "edit");
    // Repeats the rights tested above, so the divider appears only when there is an entry over it.
    // An entry added above under another right has to be added to this condition too.
    if (can.manage || can.invite || can.update)
        entries << QVariantMap{{QStringLiteral("divider"), true}};
    // Exactly one of the two shows, named for what a press will do and not for the present state.
    if (community.membership.isMuted)
        entries << menuEntry(QStringLiteral("Вернуть в ленту"), "bell", "unmute");
    else
        entries << menuEntry(QStringLiteral("Не показывать в ленте"), "bell-off", "mute");
    entries << menuEntry(QStringLiteral("Скопировать ссылку"), "copy", "link");
    entries << menuEntry(QStringLiteral("Открыть на сайте"), "external-link", "web");
    // Set apart by its own divider and the danger tone, last in the menu. CommunityPage asks for
    // confirmation before acting on its key.
    if (can.delete_) {
        entries << QVariantMap{{QStringLiteral("divider"), true}};
        entries << menuEntry(QStringLiteral("Распустить сообщество"), "trash", "delete", MenuTone::danger);
    }
    return entries;
}

QStringList communityTabLabels()
{
    // The position is the tab's number: communityFabFor() counts on the wall being 0, events 2 and
    // discussions 3. Their number must match communityTabCount, which sets the limit for clamping.
    return {QStringLiteral("Записи"),      QStringLiteral("Участники"), QStringLiteral("События"),
            QStringLiteral("Обсуждения"), QStringLiteral("Фото"),      QStringLiteral("О сообществе")};
}

int clampCommunityTab(int tab)
{
    // The bounds are 0 and 6 - 1 = 5, so 9 becomes 5, -3 becomes 0 and 2 stays 2.
    return std::clamp(tab, 0, communityTabCount - 1);
}

std::optional<CommunityFab> communityFabFor(const Community &community, int tab)
{
    const CommunityCan &can = community.can;
    // The numbers are positions in communityTabLabels(); reordering the tabs means changing them
    // here. A tab whose right is missing breaks out to the same empty result as a tab with no
    // action.
    switch (tab) {
    case 0:
        if (can.post)
            return CommunityFab{QStringLiteral("edit"), QStringLiteral("Написать в сообщество"),
                                communityComposePath(community)};
        break;
    case 2:
        if (can.manage)
            return CommunityFab{QStringLiteral("calendar-check"), QStringLiteral("Новое событие"),
                                AppRoutes::eventNewPath(community.slug)};
        break;
    case 3:
        if (can.post)
            return CommunityFab{QStringLiteral("message-plus"), QStringLiteral("Новая тема"),
                                AppRoutes::discussionNewPath(community.slug)};
        break;
    default:
        break;
    }
    return std::nullopt;
}

QString communityComposePath(const Community &community)
{
    // The name is encoded because an "&" or "=" in it would otherwise split the query; the id is
    // only digits and perhaps a sign. Id 42 and the name "Chess" give
    // "/compose?community=42&name=Chess".
    QString path = QStringLiteral("/compose?community=") + QString::number(community.id) + QStringLiteral("&name=")
                   + formEncoded(community.name);
    // The composer reads only the two keys above; the mark says what the
    // viewer will find after sending, for whoever wants to tell it first.
    if (community.hasViewerState && !community.membership.postsImmediately)
        path += QStringLiteral("&review=1");
    return path;
}

QString wallEmptySubtitle(const Community &community)
{
    // Membership is asked first, since a member of an open community would otherwise be told to
    // join it.
    if (community.isMember())
        return QStringLiteral("Напишите первую — сообщество оживает с первой записи.");
    if (community.isOpen())
        return QStringLiteral("Вступите, чтобы публиковать записи.");
    return QStringLiteral("Записи публикуют участники — подайте заявку на вступление.");
}

QString privacyName(const std::optional<QString> &privacy)
{
    // An empty optional equals no string, so a missing privacy passes both tests without a check
    // of its own and ends as open.
    if (privacy == QLatin1String("closed"))
        return kClosed;
    if (privacy == QLatin1String("private"))
        return kPrivate;
    return kOpenTitle;
}

QString roleName(const QString &role)
{
    // The match is exact and case-sensitive: "Owner" would give an empty name.
    if (role == QLatin1String("owner"))
        return QStringLiteral("Владелец");
    if (role == QLatin1String("admin"))
        return QStringLiteral("Администратор");
    if (role == QLatin1String("moderator"))
        return QStringLiteral("Модератор");
    if (role == QLatin1String("member"))
        return QStringLiteral("Участник");
    return {};
}

QVariantList communityRules(const Community &community)
{
    QString description;
    // Falls back to the open wording for a missing or unknown privacy, as privacyName() does, so
    // the two halves of the row below agree.
    if (community.privacy == QLatin1String("closed"))
        description = QStringLiteral("Читают все, вступают по заявке");
    else if (community.privacy == QLatin1String("private"))
        description = QStringLiteral("Видно только участникам, вход по приглашению");
    else
        description = QStringLiteral("Вступают и читают все");

    QVariantList rows;
    // The description starts with a capital, so it is lowered to follow the dash: "Закрытое —
    // читают все, вступают по заявке".
    rows << row(QStringLiteral("Кто видит"),
                privacyName(community.privacy) + QStringLiteral(" — ") + description.toLower());
    rows << row(QStringLiteral("Кто пишет"),
                community.staffOnlyPosts()
                    ? QStringLiteral("Только руководство — записи участников уходят на рассмотрение")
                    : QStringLiteral("Все участники — записи встают на стену сразу"));
    // This row and the ones after it depend on optional values and are left out when the value is
    // absent; the two above are always there.
    if (community.membersCount)
        rows << row(QStringLiteral("Участники"), plural(*community.membersCount, QStringLiteral("человек"),
                                                        QStringLiteral("человека"), QStringLiteral("человек")));
    if (community.postsCount)
        rows << row(QStringLiteral("Записи"), plural(*community.postsCount, QStringLiteral("запись"),
                                                     QStringLiteral("записи"), QStringLiteral("записей")));
    if (community.createdAt)
        rows << row(QStringLiteral("Создано"), fullDateTime(*community.createdAt));
    if (community.membership.role)
        rows << row(QStringLiteral("Ваша роль"), roleName(*community.membership.role));
    return rows;
}

CommunityFailureView communityFailureViewFor(const ApiException &error)
{
    using Kind = CommunityFailureView::Kind;
    // Tried first because only this case can carry a card. Without data in the error, the checks
    // below decide.
    if (error.isCommunityPrivate()) {
        if (const std::optional<Json> data = error.data()) {
            // A card that cannot be read is no card: the plain failure shows.
            try {
                Community community = Community::fromJson(*data);
                // Taken before the community is moved into the result, since its name must not be
                // read after that. A blank name is replaced by the generic word so that the header
                // is not empty.
                const QString title = community.name.trimmed().isEmpty() ? kCommunity : community.name;
                return {Kind::privateCard, title, error.message, std::move(community)};
            } catch (...) {
            }
        }
    }
    if (error.isCommunityBanned())
        return {Kind::banned, kCommunity, error.message, std::nullopt};
    // The one case with a fixed text in place of the error's message. The ban is tested before it,
    // so a ban is shown as a ban whatever status code came with it.
    if (error.statusCode == 404)
        return {Kind::missing, kCommunity, QStringLiteral("Его распустили или адрес изменился."), std::nullopt};
    return {Kind::failed, kCommunity, error.message, std::nullopt};
}

} // namespace pelm
