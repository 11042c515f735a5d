import QtQuick
import Pelm.Core

// What a paged list shows in place of its rows: placeholders while page 1
// loads, "Не удалось загрузить" with "Повторить" when it failed, the empty
// state when the list has nothing. While rows are shown it shows nothing and
// takes no height. It fits a ListView's header or footer (then it scrolls and
// pulls with the list) or stands on its own over the list's area.
Item {
    id: root

    property PagedListModel model: null
    // The placeholders: "post" or "person" rows.
    property string skeletonVariant: "post"
    property int skeletonCount: 3
    property real skeletonPadding: 0
    property string emptyIcon: "inbox"
    property string emptyTitle: ""
    property string emptySubtitle: ""
    property Item emptyAction: null
    property real emptyVerticalPadding: 24

    // For lists that tell a failed reload by a toast: once a page 1 has
    // arrived, a failure leaves the list as it was, the empty state too.
    property bool keepsLoadedState: false

    readonly property bool loading: model !== null && model.loading
    readonly property bool keptEmpty: keepsLoadedState && model !== null && model.loaded && model.count === 0
                                      && model.errorText !== ""
    // A failed reload of a list with rows keeps the rows: the failure takes
    // their place only when there are none.
    readonly property bool failed: model !== null && model.errorText !== "" && model.count === 0 && !keptEmpty
    readonly property bool empty: model !== null && (model.empty || keptEmpty)
    readonly property bool active: loading || failed || empty

    implicitWidth: 480
    implicitHeight: loading ? skeleton.implicitHeight
                  : failed ? error.implicitHeight
                  : empty ? emptyState.implicitHeight : 0

    SkeletonList {
        id: skeleton

        objectName: "listSkeleton"
        width: root.width
        visible: root.loading
        variant: root.skeletonVariant
        count: root.skeletonCount
        verticalPadding: root.skeletonPadding
    }

    // The failure and the empty state are made only when the list comes to
    // them: most lists show rows, and every list would otherwise make both.
    // A loader on this Qt cannot make a bound component (pragma
    // ComponentBehavior), so the linter's check of unbound access is off
    // for them.
    // qmllint disable unqualified
    Loader {
        id: error

        anchors.fill: parent
        active: root.failed
        visible: active
        sourceComponent: ErrorState {
            objectName: "listError"
            message: root.model ? root.model.errorText : ""
            canRetry: true
            onRetry: {
                if (root.model)
                    root.model.retry()
            }
        }
    }

    Loader {
        id: emptyState

        anchors.fill: parent
        active: root.empty
        visible: active
        sourceComponent: EmptyState {
            objectName: "listEmpty"
            icon: root.emptyIcon
            title: root.emptyTitle
            subtitle: root.emptySubtitle
            action: root.emptyAction
            verticalPadding: root.emptyVerticalPadding
        }
    }
    // qmllint enable unqualified
}
