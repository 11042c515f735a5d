#pragma once

#include <functional>

class QObject;
class QQuickItem;

namespace pelm {

struct Post;

// Sending a post into a conversation. Messaging builds on this module, not
// the other way round, so it hands its way of sending here once, when the
// application starts; until then the post menu's "share" does nothing.
//
// The sharer asks where to send the post over `context` (the control that
// asked) and acts for `owner`, whose going ends what it started.
using PostSharer = std::function<void(QQuickItem *context, const Post &post, const QObject *owner)>;

void installPostSharer(PostSharer sharer);
// Runs the installed sharer; nothing without one.
void sharePost(QQuickItem *context, const Post &post, const QObject *owner);

} // namespace pelm
