/*
 * Reads one viewer of a story from JSON, filling in a placeholder account where none is given.
 */
#include "features/stories/data/story.h"

namespace pelm {

User StoryViewer::placeholderUser()
{
    User user;
    user.id = 0;
    user.name = QStringLiteral("?");
    return user;
}

StoryViewer StoryViewer::fromJson(const Json &json)
{
    StoryViewer viewer;
    viewer.user = field::nested(json, "user", &User::fromJson).value_or(placeholderUser());
    const Json &viewedAt = field::at(json, "viewed_at");
    // Anything but a string, such as null, leaves the time unset.
    if (viewedAt.is_string())
        viewer.viewedAt = parseDate(viewedAt);
    return viewer;
}

} // namespace pelm
