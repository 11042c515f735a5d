import QtQuick
import QtQuick.Window

// A picture shown full screen, read once at the size of the screen it is on
// (`detail` times that, for a picture that can be zoomed): a resize of the
// window only scales what is held. The service's pictures never enter the
// disk cache, so a size that followed the window would ask for the picture
// again at every step of a resize, and with the service out of reach lose it.
// A window moved to a screen of another size reads the picture again at that
// size beside the one shown, which stays until the new one is ready, and for
// good when that read fails.
Image {
    id: root

    property real detail: 1
    // The size a read for the screen the window is on now has.
    readonly property size screenSize: Qt.size(Math.max(1, Math.round(Screen.width * Screen.devicePixelRatio * detail)),
                                               Math.max(1, Math.round(Screen.height * Screen.devicePixelRatio * detail)))

    asynchronous: true
    fillMode: Image.PreserveAspectFit

    // Until a picture shows, the read follows the screen; once one does,
    // only a read at the new size that came takes its place.
    Binding on sourceSize {
        when: root.status !== Image.Ready
        value: root.screenSize
        restoreMode: Binding.RestoreNone
    }

    // The picture shown, read at the screen's size: the same picture as the
    // one above (so held once) until the screen's size changes, when it is
    // read at the new size while the one above stays.
    Image {
        objectName: "screenImageNext"
        visible: false
        asynchronous: true
        fillMode: root.fillMode
        sourceSize: root.screenSize // qmllint disable type
        source: root.status === Image.Ready ? root.source : ""
        onStatusChanged: {
            if (status === Image.Ready)
                root.sourceSize = root.screenSize
        }
    }
}
