import QtQuick
import QtQuick.Window

// A picture shown full screen, read once at the size of the screen it is on
// (`detail` times that, for a picture that can be zoomed): a resize of the
// window only scales what is held. The service's pictures never enter the
// disk cache, so a size that followed the window would ask for the picture
// again at every step of a resize, and with the service out of reach lose it.
Image {
    property real detail: 1

    asynchronous: true
    fillMode: Image.PreserveAspectFit
    sourceSize.width: Math.max(1, Screen.width * Screen.devicePixelRatio * detail)
    sourceSize.height: Math.max(1, Screen.height * Screen.devicePixelRatio * detail)
}
