// Compiled as the settings module would be: it declares no dependency on the
// feed, so the feed's header must not be found.
#include "features/feed/presentation/feed_page.h"
