#pragma once

#include "core/models/community.h"
#include "core/network/api_exception.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace pelm {

// How a community is shown wherever it appears (its page, its tile in the
// list, the join-by-link preview): the short line under its name, the
// banner placeholder, the viewer's membership control, the page's menu, its
// tabs and floating action, the about card's rows and the page shown when
// it cannot be loaded. None of it sends anything: the screens act.

// The member count with its noun, then the privacy of a community that is
// not open, joined by " · "; "" when neither is known.
QString communityMeta(const Community &community);

// The placeholder gradient of a community's banner: |id| mod 6, also for
// the most negative id.
int bannerGradientIndex(qint64 id);

// What the viewer's membership shows, decided in this order: nothing
// without a viewer context; a ban; a pending request to withdraw; an
// invitation to accept; a member who cannot leave (the owner); a member who
// can (with the menu that leaves); a community that takes new members
// (join or apply); else one that is by invitation only. `compact` is the
// list tile's short form.
struct MembershipButtonView {
    enum class Kind {
        none,        // nothing at all
        plate,       // a muted, inactive label
        softPlate,   // an inactive label with a check, in the soft tone
        button,      // a button that runs `action`
        memberMenu,  // the soft plate "Вы участник" and a menu that leaves
    };
    enum class Action { none, join, leave };

    Kind kind = Kind::none;
    QString label;
    // "secondary" or "soft" for a button.
    QString variant;
    Action action = Action::none;

    bool operator==(const MembershipButtonView &) const = default;
};
MembershipButtonView membershipButtonFor(const Community &community, bool compact);

// The line under the page's meta about a membership on its way or shut:
// {text, tone} with tone "muted", "strong" or "danger"; none otherwise.
struct MembershipNote {
    QString text;
    QString tone;
};
std::optional<MembershipNote> membershipNoteFor(const Community &community);

// The entries of the page's menu, as the app menu takes them (key = the
// value the page acts on), from the viewer's rights and membership.
QVariantList communityMenuEntries(const Community &community);

// The six tabs of the page, in order.
inline constexpr int communityTabCount = 6;
QStringList communityTabLabels();
// A tab asked for by a link, kept inside the six: below 0 is the wall,
// above 5 the about tab.
int clampCommunityTab(int tab);

// The floating action of a tab for the viewer: the wall (to write, for whom
// may post), the events (a new event, for managers) and the discussions (a
// new topic, for whom may post); none elsewhere or without the right.
struct CommunityFab {
    QString icon;
    QString tooltip;
    // Where a press goes.
    QString path;
};
std::optional<CommunityFab> communityFabFor(const Community &community, int tab);

// The composer opened for this community's wall: its id and name, and a
// mark when the viewer's posts wait for the managers first.
QString communityComposePath(const Community &community);

// The wall's empty text for this viewer.
QString wallEmptySubtitle(const Community &community);

// The about tab's rules: {label, value} rows, in order, each only when its
// value is known.
QVariantList communityRules(const Community &community);
// "Открытое", "Закрытое" or "Частное"; a missing or unknown privacy is open.
QString privacyName(const std::optional<QString> &privacy);
// A role as the about tab, the member rows and the member menu name it:
// "Владелец", "Администратор", "Модератор", "Участник"; empty for any other.
QString roleName(const QString &role);

// The page shown for a community that could not be loaded.
struct CommunityFailureView {
    enum class Kind {
        privateCard,  // a private community the service showed: its card and a way to ask in
        banned,       // the viewer is shut out
        missing,      // no such community (any more)
        failed,       // anything else: its message and a retry
    };
    Kind kind = Kind::failed;
    // The page header's title.
    QString title;
    QString message;
    // The private community's card.
    std::optional<Community> community;
};
// `error` is the failure as the controller words it (the fallback text for
// a failure the service did not word).
CommunityFailureView communityFailureViewFor(const ApiException &error);

} // namespace pelm
