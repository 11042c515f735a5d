import QtQuick
import Pelm.Core
import Pelm.Settings

// What a settings page shows before its data: the skeleton while loading,
// the error with a retry button when loading failed.
Item {
    id: root

    // A PageState.
    property int pageState: PageState.loading
    property string message: ""
    property int rows: 3

    signal retry()

    // As wide as the page's content will be: at most 640 between its paddings.
    SettingsSkeleton {
        objectName: "pageSkeleton"
        width: Math.min(root.width, 640 + 32)
        height: root.height
        x: (root.width - width) / 2
        visible: root.pageState === PageState.loading
        rows: root.rows
    }

    ErrorState {
        objectName: "pageError"
        anchors.fill: parent
        visible: root.pageState === PageState.failed
        message: root.message
        canRetry: true
        onRetry: root.retry()
    }
}
