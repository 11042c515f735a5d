import QtQuick
import Pelm.Friends

// The strip as the feed puts it among its posts: a component the post list
// makes after the post it chooses. It has a file of its own so that it is
// free to be made there, outside the feed screen that names it.
Component {
    SuggestionsStrip {}
}
