import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// The community's description, its rules and counters, the viewer's role,
// its owner and its address on the site, as cards in one scrolling column.
Flickable {
    id: root

    // A pelm::Community.
    property var community: null

    readonly property string description: root.community ? root.community.description.trim() : ""
    readonly property bool hasOwner: root.community !== null && root.community.hasOwner
    readonly property string webUrl: root.community ? root.community.webUrl : ""

    objectName: "aboutTab"
    clip: true
    contentWidth: width
    contentHeight: aboutColumn.y + column.height + 88
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.Pane
    Accessible.name: "О сообществе"

    ContentAlign {
        id: aboutColumn

        x: 16
        y: 16
        width: root.width - 32
        height: column.height
        // The column of the page's header card and of the other tabs.
        maxWidth: Breakpoints.columnWidth

        Column {
            id: column

            width: parent.width
            spacing: 12

            SectionCard {
                objectName: "aboutDescription"
                width: parent.width
                visible: root.description !== ""
                title: "Описание"

                RichPostText {
                    width: parent.width
                    text: root.description
                    pixelSize: 14
                    lineHeight: 1.4
                }
            }

            SectionCard {
                objectName: "aboutRules"
                width: parent.width
                title: "Правила"

                Column {
                    width: parent.width
                    spacing: 10

                    Repeater {
                        model: CommunityViews.rules(root.community)

                        // qmllint disable unqualified
                        delegate: Row {
                            id: ruleRow

                            required property var modelData

                            objectName: "rule:" + modelData.label
                            width: parent.width
                            spacing: 8

                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: 120
                                text: ruleRow.modelData.label
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }

                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "ruleValue"
                                width: ruleRow.width - 128
                                text: ruleRow.modelData.value
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }

            SectionCard {
                objectName: "aboutOwner"
                width: parent.width
                visible: root.hasOwner
                title: "Владелец"

                KitPressable {
                    id: ownerRow

                    readonly property var owner: root.hasOwner ? root.community.owner : null
                    readonly property string path: CommunityViews.ownerPath(root.community)

                    objectName: "ownerRow"
                    width: parent.width
                    height: ownerContent.height
                    interactive: path !== ""
                    label: owner ? owner.name : ""
                    onClicked: Navigation.push(path)

                    Row {
                        id: ownerContent

                        spacing: 12

                        AppAvatar {
                            radius: 20
                            seed: ownerRow.owner ? ownerRow.owner.id : 0
                            url: ownerRow.owner ? ownerRow.owner.avatarUrl : ""
                        }

                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2

                            Text {
                                text: ownerRow.owner ? ownerRow.owner.name : ""
                                textFormat: Text.PlainText
                                color: Theme.colors.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }

                            Text {
                                visible: text !== ""
                                text: ownerRow.owner && ownerRow.owner.username !== "" ? "@" + ownerRow.owner.username : ""
                                textFormat: Text.PlainText
                                color: Theme.colors.textMuted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }

            SectionCard {
                objectName: "aboutWebsite"
                width: parent.width
                visible: root.webUrl !== ""
                title: "На сайте"

                KitPressable {
                    objectName: "websiteRow"
                    width: parent.width
                    height: websiteContent.height
                    role: Accessible.Link
                    label: root.webUrl
                    onClicked: TextUtils.openExternal(root.webUrl)

                    Row {
                        id: websiteContent

                        width: parent.width
                        spacing: 8

                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "external-link"
                            size: 16
                            color: Theme.colors.textMuted
                        }

                        Text {
                            width: parent.width - 24
                            text: root.webUrl
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            color: Theme.fixedAccent
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }
    }
}
