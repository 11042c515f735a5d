import QtQuick
import Pelm.Theme
import Pelm.Core

// The end of a paged list, as a ListView's footer: a spinner (or
// placeholders) while the next page loads, the failure of the next page with
// "Повторить", or, where the screen wants one, a "Показать ещё" button.
// It takes no height when it has nothing to show.
Item {
    id: root

    property PagedListModel model: null
    // Placeholders of this kind ("post" or "person") while the next page
    // loads; a spinner when empty.
    property string skeletonVariant: ""
    property int skeletonCount: 2
    // A button loads the next page, for lists that do not load on scrolling.
    property bool showMoreButton: false
    property string moreLabel: "Показать ещё"
    // The button as a plain text button, for lists drawn without cards.
    property bool moreAsText: false
    property real verticalPadding: 8
    // The screen tells a failed next page by a toast: the footer then keeps
    // offering the next page instead of showing the failure.
    property bool failureToasted: false

    readonly property bool loadingMore: model !== null && model.loadingMore
    readonly property bool failed: model !== null && !loadingMore && model.loadMoreErrorText !== "" && !failureToasted
    readonly property bool offersMore: showMoreButton && model !== null && model.count > 0 && !model.atEnd
                                       && !loadingMore && !failed

    implicitWidth: 480
    implicitHeight: loadingMore || failed || offersMore ? column.implicitHeight + 2 * verticalPadding : 0

    Column {
        id: column

        y: root.verticalPadding
        width: root.width
        spacing: 8

        // The spinner and the placeholders are made only while the next
        // page loads: a list's footer spends most of its life without them.
        Loader {
            anchors.horizontalCenter: parent.horizontalCenter
            active: root.loadingMore && root.skeletonVariant === ""
            visible: active
            sourceComponent: KitSpinner {
                objectName: "loadMoreSpinner"
                width: 24
                height: 24
            }
        }

        // A loader on this Qt cannot make a bound component (pragma
        // ComponentBehavior), so the linter's check of unbound access is off
        // for it.
        // qmllint disable unqualified
        Loader {
            width: parent.width
            active: root.loadingMore && root.skeletonVariant !== ""
            visible: active
            sourceComponent: SkeletonList {
                objectName: "loadMoreSkeleton"
                variant: root.skeletonVariant
                count: root.skeletonCount
            }
        }
        // qmllint enable unqualified

        Text {
            objectName: "loadMoreError"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 32)
            visible: root.failed
            text: root.model ? root.model.loadMoreErrorText : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.colors.textMuted
            font: Theme.text.bodyMedium
        }

        AppButton {
            objectName: "loadMoreRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.failed
            label: "Повторить"
            variant: "secondary"
            size: "sm"
            icon: "refresh"
            onClicked: {
                if (root.model)
                    root.model.loadMore()
            }
        }

        AppButton {
            objectName: "showMoreButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.offersMore && !root.moreAsText
            label: root.moreLabel
            variant: "secondary"
            size: "md"
            onClicked: {
                if (root.model)
                    root.model.loadMore()
            }
        }

        TextButton {
            objectName: "moreButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.offersMore && root.moreAsText
            label: root.moreLabel
            onClicked: {
                if (root.model)
                    root.model.loadMore()
            }
        }
    }
}
