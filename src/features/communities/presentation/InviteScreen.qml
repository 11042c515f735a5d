import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Communities

// Inviting friends into a community, and, for those who run it, its invite
// links. The friends card is drawn slice by slice around the list's rows.
Item {
    id: root

    property string slug: ""

    readonly property PagedListModel friends: page.friends

    objectName: "inviteScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    InvitePage {
        id: page

        objectName: "invitePage"
        slug: root.slug
    }

    AppHeader {
        id: header

        width: parent.width
        title: "Пригласить"
        backdrop: list
    }

    PagedListView {
        id: list

        objectName: "inviteList"
        anchors.fill: parent
        anchors.topMargin: header.height
        pages: root.friends
        topMargin: 16
        bottomMargin: 24
        showsStates: false
        refreshable: false
        above: friendsTop

        // The rows, the footer and the card's slices reach this file's ids:
        // on this Qt a bound component (pragma ComponentBehavior) cannot be
        // made by the list view, so the linter's check of unbound access is
        // off here.
        // qmllint disable unqualified
        delegate: Item {
            id: entry

            required property var item

            width: list.width
            height: slice.height

            CardSegment {
                id: slice

                x: list.columnX
                width: list.columnWidth
                height: friendRow.height
                first: false
                last: false

                InviteFriendRow {
                    id: friendRow

                    objectName: "inv-" + entry.item.user.id
                    width: parent.width
                    row: entry.item
                    selected: page.selection.indexOf(entry.item.user.id) >= 0
                    onToggle: page.toggle(entry.item.user.id)
                }
            }
        }

        footer: Item {
            width: list.width
            height: sendSlice.height + linksArea.height

            CardSegment {
                id: sendSlice

                x: list.columnX
                width: list.columnWidth
                height: sendButton.height + 32
                first: false
                last: true

                BusyButton {
                    id: sendButton

                    objectName: "inviteButton"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    label: page.sendLabel
                    enabled: page.selection.length > 0
                    busy: page.sending
                    onClicked: page.invite(sendButton)
                }
            }

            Item {
                id: linksArea

                x: list.columnX
                y: sendSlice.height
                width: list.columnWidth
                height: page.showsLinks ? linksCard.height + 16
                      : page.showsLinksNote ? note.implicitHeight + 16 : 0

                InviteLinksCard {
                    id: linksCard

                    y: 16
                    width: parent.width
                    visible: page.showsLinks
                    invites: page
                }

                Text {
                    id: note

                    objectName: "linksOnlyForStaff"
                    y: 16
                    width: parent.width
                    visible: page.showsLinksNote
                    text: "Ссылки-приглашения создаёт руководство сообщества."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.colors.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
        // qmllint enable unqualified
    }

    // The card's head: its title and note, the search, and what the list
    // shows while it has no rows.
    CardSegment {
        id: friendsTop

        readonly property bool loading: root.friends !== null && root.friends.loading && root.friends.count === 0
        readonly property bool failed: root.friends !== null && root.friends.errorText !== ""
                                       && root.friends.count === 0
        readonly property bool empty: root.friends !== null && root.friends.empty

        height: stateArea.y + stateArea.height
        first: true
        last: false

        Column {
            id: heading

            x: 16
            y: 12
            width: parent.width - 32
            spacing: 2

            Text {
                width: parent.width
                text: "Друзья"
                textFormat: Text.PlainText
                color: Theme.colors.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "friendsSubtitle"
                width: parent.width
                visible: text !== ""
                text: page.friendsSubtitle
                textFormat: Text.PlainText
                color: Theme.colors.textMuted
                font: Theme.text.bodySmall
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            id: hairline

            y: heading.y + heading.height + 12
            width: parent.width
            height: 1
            color: Theme.colors.border
        }

        KitTextField {
            id: search

            objectName: "inviteSearch"
            x: 16
            y: hairline.y + hairline.height + 16
            width: parent.width - 32
            hint: "Поиск среди друзей"
            icon: "search"
            text: page.searchText
            onTextChanged: page.searchText = text
        }

        Item {
            id: stateArea

            y: search.y + search.height + 8
            width: parent.width
            height: friendsTop.loading ? placeholders.height
                  : friendsTop.failed ? failure.implicitHeight
                  : friendsTop.empty ? nobody.implicitHeight : 0

            Column {
                id: placeholders

                objectName: "friendsLoading"
                width: parent.width
                visible: friendsTop.loading

                SkeletonListTile {
                    width: parent.width
                }

                SkeletonListTile {
                    width: parent.width
                }
            }

            ErrorState {
                id: failure

                objectName: "friendsError"
                width: parent.width
                height: implicitHeight
                visible: friendsTop.failed
                message: root.friends !== null ? root.friends.errorText : ""
                canRetry: true
                onRetry: page.retryFriends()
            }

            EmptyState {
                id: nobody

                objectName: "friendsEmpty"
                width: parent.width
                height: implicitHeight
                visible: friendsTop.empty
                icon: "friends"
                title: page.emptyTitle
                subtitle: page.emptySubtitle
            }
        }
    }
}
