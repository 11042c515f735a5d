import QtQuick
import Pelm.Theme
import Pelm.Core

// A user's text with tappable links, mentions and hashtags. The text is
// escaped in C++ before it is styled, so nothing the user typed is read as
// markup; a tapped link opens outside the application, a mention the user's
// page and a hashtag the tag's page. A text longer than `maxLines` is cut
// with an ellipsis and followed by "Показать полностью" / "Свернуть".
Item {
    id: root

    property string text: ""
    property color color: Theme.colors.textPrimary
    property color linkColor: Theme.fixedAccent
    property int pixelSize: 15
    property real lineHeight: 1.45
    // Lines shown while collapsed; 0 shows the whole text.
    property int maxLines: 0
    // Always the whole text, without a toggle.
    property bool expanded: false

    readonly property bool truncated: label.truncated
    readonly property bool toggleShown: collapse.toggleShown

    implicitWidth: label.implicitWidth
    implicitHeight: toggle.visible ? toggle.y + toggle.height : label.implicitHeight

    TextCollapse {
        id: collapse
        text: root.text
        maxLines: root.maxLines
        expanded: root.expanded
        truncated: label.truncated
        lineCount: label.lineCount
    }

    Text {
        id: label
        objectName: "richPostText"
        width: root.width
        text: TextUtils.postTextStyled(root.text, root.linkColor)
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        maximumLineCount: collapse.limited ? root.maxLines : 2147483647
        elide: collapse.limited ? Text.ElideRight : Text.ElideNone
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: root.pixelSize
        lineHeight: root.lineHeight
        // A screen reader reads the words as they were written, links,
        // mentions and hashtags among them, not the styled markup.
        Accessible.role: Accessible.StaticText
        Accessible.name: root.text
        onLinkActivated: function(link) { TextUtils.activatePostLink(root.text, link) }

        HoverHandler {
            cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    // The whole line under the text takes the tap, not only the words.
    Item {
        id: toggle
        objectName: "richPostToggle"
        visible: collapse.toggleShown
        y: label.height + 4
        width: root.width
        height: toggleText.implicitHeight + 4

        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: collapse.toggleLabel
        Accessible.onPressAction: collapse.toggle()
        Keys.onSpacePressed: collapse.toggle()
        Keys.onReturnPressed: collapse.toggle()
        Keys.onEnterPressed: collapse.toggle()

        Text {
            id: toggleText
            y: 2
            text: collapse.toggleLabel
            textFormat: Text.PlainText
            color: root.linkColor
            font.family: Theme.fontFamily
            font.pixelSize: root.pixelSize
            font.weight: Font.DemiBold
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: collapse.toggle()
        }

        FocusRing {
            radius: 4
            visible: toggle.activeFocus
        }
    }
}
