import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Feed

// The global search: the field in the header, the kind chips under it,
// and the results in sections (people, communities, posts).
FocusScope {
    id: root

        objectName: "searchScreen"

    SearchPage {
        id: page

        objectName: "searchPage"
    }

    // The outcome of an action on a found post is told while the screen is
    // up, also when a new search has taken that post's card away.
    PostPlace {
        id: postPlace

        objectName: "searchPostsPlace"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    AppHeader {
        id: header

        objectName: "searchHeader"
        width: parent.width
        titleItem: searchBox
        bottomItem: chipsRow
        scrolledUnder: results.visible && results.contentY > results.originY - results.topMargin

        // As wide as the header lets it be.
        property Item searchBox: Item {
            width: parent ? parent.width : 0
            height: implicitHeight
            implicitWidth: 100000
            implicitHeight: searchField.implicitHeight

            KitTextField {
                id: searchField

                objectName: "searchField"
                width: parent.width - 16
                hint: "Люди, сообщества, записи"
                icon: "search"
                text: page.text
                onTextChanged: page.text = text
                onSubmitted: page.submit()
                trailing: AppIconButton {
                    objectName: "searchClear"
                    visible: searchField.text !== ""
                    icon: "x"
                    tooltip: "Очистить"
                    onClicked: page.clear()
                }
                Component.onCompleted: field.forceActiveFocus()
            }
        }

        property Item chipsRow: Flickable {
            objectName: "searchKinds"
            width: parent ? parent.width : 0
            height: implicitHeight
            implicitHeight: chips.implicitHeight + 12
            contentWidth: chips.implicitWidth + 32
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Row {
                id: chips

                x: 16
                spacing: 8

                // The chips reach this file's ids (see the results below).
                // qmllint disable unqualified
                Repeater {
                    model: page.kinds

                    AppChip {
                        required property var modelData

                        objectName: "searchKind:" + modelData.value
                        label: modelData.label
                        selected: page.type === modelData.value
                        onClicked: page.setType(modelData.value)
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    Item {
        id: body

        anchors.fill: parent
        anchors.topMargin: header.height

        EmptyState {
            objectName: "searchPrompt"
            anchors.fill: parent
            visible: page.view === SearchPage.Prompt
            icon: "search"
            title: "Что ищем?"
            subtitle: "Введите хотя бы два символа: имя, ник, название или слово из записи."
        }

        ContentAlign {
            objectName: "searchLoading"
            x: 16
            y: 16
            width: parent.width - 32
            height: loadingColumn.height
            visible: page.view === SearchPage.Loading

            Column {
                id: loadingColumn

                width: parent.width
                spacing: 16

                SkeletonList {
                    width: parent.width
                    variant: "person"
                    count: 2
                }

                SkeletonList {
                    width: parent.width
                    variant: "post"
                    count: 1
                }
            }
        }

        ErrorState {
            objectName: "searchError"
            anchors.fill: parent
            visible: page.view === SearchPage.Failed
            message: page.errorMessage
            canRetry: true
            onRetry: page.retry()
        }

        EmptyState {
            objectName: "searchEmpty"
            anchors.fill: parent
            visible: page.view === SearchPage.Empty
            icon: "search-off"
            title: "Ничего не нашли"
            subtitle: page.emptyText
        }

        PagedListView {
            id: results

            objectName: "searchResults"
            anchors.fill: parent
            visible: page.view === SearchPage.Results
            topMargin: 16
            bottomMargin: 24
            pages: page.results
            showsStates: false
            refreshable: false
            boundsBehavior: Flickable.StopAtBounds
            showMoreButton: true
            moreAsText: true
            failureToasted: true
            section.property: "section"

            // The rows reach this file's ids: on this Qt a bound component
            // (pragma ComponentBehavior) cannot be made by the list view, so
            // the linter's check of unbound access is off here.
            // qmllint disable unqualified
            delegate: Item {
                id: hit

                required property var item
                required property int index

                readonly property string kind: item.section
                readonly property bool opensSection: ListView.previousSection !== ListView.section
                readonly property bool closesSection: ListView.nextSection !== ListView.section
                readonly property real gap: opensSection && index > 0 ? 16 : 0

                width: results.width
                height: gap + (kind === "posts" ? postRow.height : personRow.height)

                CardSegment {
                    id: personRow

                    objectName: hit.kind === "users" ? "searchPeople" : "searchCommunities"
                    x: results.columnX
                    y: hit.gap
                    width: results.columnWidth
                    height: (hit.opensSection ? sectionTitle.height : 0) + tile.height
                    visible: hit.kind !== "posts"
                    first: hit.opensSection
                    last: hit.closesSection

                    Column {
                        id: sectionTitle

                        width: parent.width
                        visible: hit.opensSection
                        height: visible ? implicitHeight : 0

                        Text {
                            x: 16
                            width: parent.width - 32
                            topPadding: 12
                            bottomPadding: 12
                            text: hit.kind === "users" ? "Люди" : "Сообщества"
                            textFormat: Text.PlainText
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.colors.border
                        }
                    }

                    AvatarTile {
                        id: tile

                        objectName: (hit.kind === "users" ? "searchUser:" : "searchCommunity:") + hit.item.id
                        y: sectionTitle.height
                        width: parent.width
                        seed: hit.item.id
                        avatarUrl: hit.item.avatarUrl !== undefined ? hit.item.avatarUrl : ""
                        name: hit.item.name !== undefined ? hit.item.name : ""
                        subtitle: hit.item.subtitle !== undefined ? hit.item.subtitle : ""
                        interactive: hit.kind !== "users" || hit.item.username !== ""
                        onClicked: {
                            if (hit.kind === "users")
                                page.openUser(hit.item.username)
                            else
                                page.openCommunity(hit.item.slug)
                        }
                    }
                }

                Column {
                    id: postRow

                    x: results.columnX
                    y: hit.gap
                    width: results.columnWidth
                    visible: hit.kind === "posts"
                    height: visible ? implicitHeight : 0
                    spacing: 12
                    bottomPadding: hit.closesSection ? 0 : 12

                    Text {
                        objectName: "searchPostsHeading"
                        visible: hit.opensSection
                        text: "Записи"
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    PostCard {
                        width: parent.width
                        postId: hit.kind === "posts" ? hit.item.id : 0
                        // A found post stands in a list of results, not in
                        // the feed, and shows its text cut.
                        inFeed: false
                        expanded: false
                        place: postPlace
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
