import QtQuick
import QtMultimedia

// What the camera sees, and one picture of it written into a folder on
// request. The camera is asked for only while `running`.
Item {
    id: root

    property bool running: false
    readonly property bool ready: session.status === Loader.Ready

    signal saved(string path)
    signal failed()
    // Handed on to the live view.
    signal captureAsked(string folder)

    function capture(folder) {
        if (!ready) {
            failed()
            return
        }
        captureAsked(folder)
    }

    Loader {
        id: session

        objectName: "cameraSession"
        anchors.fill: parent
        active: root.running
        sourceComponent: live
    }

    // qmllint disable unqualified
    Component {
        id: live

        Item {
            CaptureSession {
                camera: Camera {
                    id: camera

                    active: true
                    onErrorOccurred: (error, message) => root.failed()
                }
                imageCapture: ImageCapture {
                    id: still

                    onImageSaved: (requestId, path) => root.saved(path)
                    onErrorOccurred: (requestId, error, message) => root.failed()
                }
                videoOutput: output
            }

            VideoOutput {
                id: output

                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }

            Connections {
                target: root

                function onCaptureAsked(folder) {
                    if (!camera.active || !still.readyForCapture)
                        root.failed()
                    else
                        still.captureToFile(folder)
                }
            }
        }
    }
    // qmllint enable unqualified
}
