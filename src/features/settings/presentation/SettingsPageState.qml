import QtQuick
import Pelm

// What a settings page shows before its data: the skeleton while loading,
// the error with a retry button when loading failed.
Item {
    id: root

    property string status: "loading"
    property string message: ""
    property int rows: 3

    signal retry()

    SettingsSkeleton {
        objectName: "pageSkeleton"
        anchors.fill: parent
        visible: root.status === "loading"
        rows: root.rows
    }

    ErrorState {
        objectName: "pageError"
        anchors.fill: parent
        visible: root.status === "error"
        message: root.message
        canRetry: true
        onRetry: root.retry()
    }
}
