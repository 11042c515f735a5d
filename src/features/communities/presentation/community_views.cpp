/*
 * Turns the QVariant arguments that QML passes into Community values, hands them to plain
 * functions, and converts the answers into strings, maps and numbers that QML can read.
 * Enumerations leave as names, and a missing optional leaves as an empty map or -1. The methods
 * are static and keep nothing between calls, so they need no order.
 */
#include "features/communities/presentation/community_views.h"

#include "core/navigation/app_routes.h"
#include "features/communities/presentation/community_texts.h"
#include "features/communities/presentation/header_collapse.h"

namespace pelm {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Kind is added.
QString kindName(MembershipButtonView::Kind kind)
{
    switch (kind) {
    case MembershipButtonView::Kind::plate:
        return QStringLiteral("plate");
    case MembershipButtonView::Kind::softPlate:
        return QStringLiteral("softPlate");
    case MembershipButtonView::Kind::button:
        return QStringLiteral("button");
    case MembershipButtonView::Kind::memberMenu:
        return QStringLiteral("memberMenu");
    case MembershipButtonView::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

// Unlike kindName, no action gives an empty string and not "none".
QString actionName(MembershipButtonView::Action action)
{
    switch (action) {
    case MembershipButtonView::Action::join:
        return QStringLiteral("join");
    case MembershipButtonView::Action::leave:
        return QStringLiteral("leave");
    case MembershipButtonView::Action::none:
        break;
    }
    return {};
}

} // namespace

QString CommunityViews::meta(const QVariant &community)
{
    // A variant that holds no Community converts to a default one, so an undefined value from QML
    // gives the texts of an empty community.
    return communityMeta(community.value<Community>());
}

int CommunityViews::bannerGradient(double id)
{
    return bannerGradientIndex(qint64(id));
}

QStringList CommunityViews::tabLabels()
{
    return communityTabLabels();
}

QVariantMap CommunityViews::membershipButton(const QVariant &community, bool compact)
{
    const MembershipButtonView view = membershipButtonFor(community.value<Community>(), compact);
    return {{QStringLiteral("kind"), kindName(view.kind)},
            {QStringLiteral("label"), view.label},
            {QStringLiteral("variant"), view.variant},
            {QStringLiteral("action"), actionName(view.action)}};
}

QVariantMap CommunityViews::membershipNote(const QVariant &community)
{
    const auto note = membershipNoteFor(community.value<Community>());
    if (!note)
        return {};
    return {{QStringLiteral("text"), note->text}, {QStringLiteral("tone"), note->tone}};
}

QVariantList CommunityViews::rules(const QVariant &community)
{
    return communityRules(community.value<Community>());
}

QString CommunityViews::ownerPath(const QVariant &community)
{
    const Community c = community.value<Community>();
    // A missing owner and an owner without a user name both end as an empty string here.
    const QString username = c.owner ? c.owner->usernameOrEmpty() : QString();
    return username.isEmpty() ? QString() : AppRoutes::userPath(username);
}

bool CommunityViews::listAtTop(QQuickItem *root)
{
    // The qualifier is needed: a plain listAtTop would find this method first and call itself
    // without end.
    return pelm::listAtTop(root);
}

double CommunityViews::wheelCollapse(double collapse, double extent, double deltaY, bool listAtTop)
{
    return collapseAfterWheel(collapse, extent, deltaY, listAtTop).value_or(-1);
}

} // namespace pelm
