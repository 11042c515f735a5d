import QtQuick

// Marks the page area beside the wide window's sidebar: a ContentAlign
// inside it keeps its content against the left edge instead of centring it.
Item {
    property bool railLayout: true
}
