#pragma once

#include <optional>

class QQuickItem;

namespace pelm {

// The community page's header card scrolls away above its tabs before a
// tab's list does, and comes back only once that list is back at its top.

// How far the header above a page's tabs is scrolled away (0 … extent)
// after a wheel turn of `deltaY` pixels (positive: towards the top), or
// none when the turn is for the tab's own list: the header goes first when
// the content moves up, and comes back only once the list stands at its top.
std::optional<double> collapseAfterWheel(double collapse, double extent, double deltaY, bool listAtTop);

// The tallest visible scrolling view inside `root` (the list of a tab), or
// null.
QQuickItem *mainScrollable(QQuickItem *root);
// Whether that view stands at its top; true without one.
bool listAtTop(QQuickItem *root);

} // namespace pelm
