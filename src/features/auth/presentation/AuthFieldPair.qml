import QtQuick

// Two fields side by side, half the width each with 12 px between them,
// when the pair has at least 440 px; otherwise one above the other.
Grid {
    id: root

    readonly property bool sideBySide: width >= 440
    readonly property real cellWidth: sideBySide ? (width - 12) / 2 : width

    columns: sideBySide ? 2 : 1
    columnSpacing: 12
    rowSpacing: 16
}
