/*
 * Turns the story groups and the signed-in user into the entries of the tray, and opens the viewer
 * or the composer on a tap. Entries are computed anew on each read from the controller and the
 * session, whose change signals are passed on as changed(). An entry's place in the row differs
 * from its group's place in the list, so each ring carries its group index and openRing()
 * translates between the two.
 */
#include "features/stories/presentation/story_tray_model.h"

#include "core/providers/session.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/presentation/story_viewer_model.h"

#include <QVariantMap>

namespace pelm {

QVariantMap TrayRing::toVariant() const
{
    // "own" stands for an entry that opens the composer. Once the user has stories their entry is
    // keyed like the others, for example "group-2" when their group is third in the list.
    return {{QStringLiteral("key"), groupIndex < 0 ? QStringLiteral("own") : QStringLiteral("group-%1").arg(groupIndex)},
            {QStringLiteral("label"), label},
            {QStringLiteral("avatarUrl"), avatarUrl},
            {QStringLiteral("userId"), double(userId)},
            {QStringLiteral("style"), style},
            {QStringLiteral("showAdd"), showAdd},
            {QStringLiteral("groupIndex"), groupIndex}};
}

StoryTrayModel::StoryTrayModel(QObject *parent)
    : ScreenModel(parent), m_session(container().read(sessionProvider))
{
    // The user decides which group counts as the own one, so signing in or out changes the entries
    // without any change of the groups.
    connect(&m_session, &Session::changed, this, &ScreenModel::changed);
}

StoryTrayModel::~StoryTrayModel() = default;

void StoryTrayModel::onStart()
{
    // Reading the groups starts their first load.
    m_stories = container().guard(storiesProvider);
    if (const auto stories = m_stories.lock())
        connect(stories.get(), &StoriesController::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

int StoryTrayModel::state() const
{
    const auto stories = m_stories.lock();
    // Without a controller, as before onStart(), the row shows its loading state and not an empty
    // one.
    if (!stories)
        return PageState::loading;
    const AsyncValue<QList<StoryGroup>> &state = stories->state();
    // A failed load, the first or a later one, leaves the row empty.
    if (state.hasError())
        return PageState::failed;
    if (!state.hasValue())
        return PageState::loading;
    return PageState::ready;
}

QList<StoryGroup> StoryTrayModel::groups() const
{
    const auto stories = m_stories.lock();
    return stories ? stories->groupsOrEmpty() : QList<StoryGroup>();
}

QList<TrayRing> StoryTrayModel::rings() const
{
    // Groups kept from an earlier load are not shown after a failure, and openRing() then finds no
    // entry to open.
    if (state() != PageState::ready)
        return {};
    return ringsFor(groups(), m_session.user());
}

QVariantList StoryTrayModel::ringList() const
{
    QVariantList out;
    for (const TrayRing &ring : rings())
        out.append(ring.toVariant());
    return out;
}

bool StoryTrayModel::showEmptyText() const
{
    return state() == PageState::ready && emptyTextFor(groups(), m_session.user());
}

QVariantList StoryTrayModel::bandColors()
{
    // The last stop repeats the first, so the band closes without a visible seam.
    static const QVariantList colors{QColor(0x6366F1), QColor(0x8B5CF6), QColor(0xD946EF), QColor(0xF472B6),
                                     QColor(0x6366F1)};
    return colors;
}

QList<TrayRing> StoryTrayModel::ringsFor(const QList<StoryGroup> &groups, const std::optional<User> &user)
{
    QList<TrayRing> out;
    // Stays -1 when the user has no group, and as the ring's groupIndex that makes a tap open the
    // composer.
    int own = -1;
    if (user) {
        for (int i = 0; i < groups.size(); ++i) {
            if (groups.at(i).user.id == user->id) {
                own = i;
                break;
            }
        }
        TrayRing mine;
        mine.label = own >= 0 ? QStringLiteral("Вы") : QStringLiteral("Создать");
        mine.avatarUrl = user->avatarUrlOrEmpty();
        mine.userId = user->id;
        mine.style = own >= 0 ? QStringLiteral("mine") : QStringLiteral("none");
        mine.showAdd = true;
        mine.groupIndex = own;
        out.append(mine);
    }
    // For groups A, own, B the entries are own, A, B with the group indices 1, 0, 2. With nobody
    // signed in no group is skipped and no own entry is added.
    for (int i = 0; i < groups.size(); ++i) {
        const StoryGroup &group = groups.at(i);
        // The own group shows once, as the first entry, wherever it stands.
        if (user && group.user.id == user->id)
            continue;
        TrayRing ring;
        ring.label = group.user.name;
        ring.avatarUrl = group.user.avatarUrlOrEmpty();
        ring.userId = group.user.id;
        ring.style = group.hasUnseen ? QStringLiteral("unseen") : QStringLiteral("seen");
        ring.groupIndex = i;
        out.append(ring);
    }
    return out;
}

bool StoryTrayModel::emptyTextFor(const QList<StoryGroup> &groups, const std::optional<User> &user)
{
    if (!user)
        return false;
    // An empty list and a list holding just the own group both give true; one group of another
    // author is enough for false.
    for (const StoryGroup &group : groups) {
        if (group.user.id != user->id)
            return false;
    }
    return true;
}

void StoryTrayModel::openRing(int index)
{
    // Built again for the tap, so `index` is checked against the entries as they are now.
    const QList<TrayRing> shown = rings();
    if (index < 0 || index >= shown.size())
        return;
    const int group = shown.at(index).groupIndex;
    if (group < 0) {
        compose();
        return;
    }
    // The whole list as the service gave it, the own group at its place.
    const QList<StoryGroup> all = groups();
    // The groups are read a second time here, so the index taken from the ring is checked against
    // this list before it is used.
    if (group >= all.size())
        return;
    emit viewerOpened(group);
    openStoryViewer(view(), all, group);
}

void StoryTrayModel::compose()
{
    navigator().push(composerPath);
}

} // namespace pelm
