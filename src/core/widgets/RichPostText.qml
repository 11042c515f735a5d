import QtQuick
import Pelm

// A user's text with tappable links, mentions and hashtags. The text is
// escaped in C++ before it is styled, so nothing the user typed is read as
// markup; a tapped link opens outside the application, a mention the user's
// page and a hashtag the tag's page.
Item {
    id: root

    property string text: ""
    property color color: Theme.colors.textPrimary
    property color linkColor: Theme.colors.accent
    property int pixelSize: 15
    property real lineHeight: 1.45
    // Lines shown at most (with an ellipsis); 0 shows the whole text.
    property int maxLines: 0

    readonly property bool truncated: label.truncated

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        objectName: "richPostText"
        width: root.width
        text: TextUtils.postTextStyled(root.text, root.linkColor)
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        maximumLineCount: root.maxLines > 0 ? root.maxLines : 2147483647
        elide: root.maxLines > 0 ? Text.ElideRight : Text.ElideNone
        color: root.color
        font.family: Theme.fontFamily
        font.pixelSize: root.pixelSize
        lineHeight: root.lineHeight
        onLinkActivated: function(link) { TextUtils.activatePostLink(root.text, link) }

        HoverHandler {
            cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
