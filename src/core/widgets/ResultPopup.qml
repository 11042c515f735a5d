import QtQuick
import QtQuick.Controls.Basic

// A dialog or sheet that finishes once each time it is shown: `finish(value)`
// closes it with that value; closed any other way (Escape, a tap outside, the
// way back, its page going) it finishes with nothing (undefined). What opened
// it hears `finished` after the popup has closed.
Popup {
    id: root

    property var result: undefined
    property bool done: false

    signal finished(var result)

    function finish(value) {
        if (done)
            return
        result = value
        close()
    }

    // A dialog declared in a view may be opened again.
    onAboutToShow: {
        result = undefined
        done = false
    }

    onClosed: {
        if (done)
            return
        done = true
        finished(result)
    }
}
