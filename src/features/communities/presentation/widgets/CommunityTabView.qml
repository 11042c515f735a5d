import QtQuick

// One tab of the community page: its view is made the first time the tab is
// shown and kept, hidden, while another tab is.
Loader {
    id: root

    default property Component view
    property int index: 0
    // The tab in view.
    property int current: 0
    property bool kept: false

    objectName: "communityTabView:" + index
    anchors.fill: parent
    visible: current === index
    active: visible || kept
    sourceComponent: view
    onLoaded: kept = true
}
