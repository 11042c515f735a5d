import QtQuick
import Pelm.Core
import Pelm.Feed

// A settings view reaching for a feed view that its module does not declare.
Item {
    FeedScreen {}
}
