pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Pelm

// The global search: the field in the header, the kind chips under it,
// and the results in sections (people, communities, posts).
FocusScope {
    id: root

    readonly property bool wide: width >= 900

    objectName: "searchScreen"

    SearchPage {
        id: page

        objectName: "searchPage"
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
        scrolledUnder: results.visible && results.contentY > 0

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
            visible: page.view === "prompt"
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
            visible: page.view === "loading"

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
            visible: page.view === "error"
            message: page.errorMessage
            canRetry: true
            onRetry: page.retry()
        }

        EmptyState {
            objectName: "searchEmpty"
            anchors.fill: parent
            visible: page.view === "empty"
            icon: "search-off"
            title: "Ничего не нашли"
            subtitle: page.emptyText
        }

        Flickable {
            id: results

            objectName: "searchResults"
            anchors.fill: parent
            visible: page.view === "results"
            contentWidth: width
            contentHeight: column.height + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ContentAlign {
                x: 16
                y: 16
                width: results.width - 32
                height: column.height
                maxWidth: root.wide ? 680 : 100000

                Column {
                    id: column

                    width: parent.width
                    spacing: 16

                    SectionCard {
                        objectName: "searchPeople"
                        width: parent.width
                        visible: page.users.length > 0
                        title: "Люди"
                        contentPadding: 0

                        Column {
                            width: parent.width

                            Repeater {
                                model: page.users

                                AvatarTile {
                                    required property var modelData

                                    objectName: "searchUser:" + modelData.id
                                    seed: modelData.id
                                    avatarUrl: modelData.avatarUrl
                                    name: modelData.name
                                    subtitle: modelData.subtitle
                                    interactive: modelData.username !== ""
                                    onClicked: page.openUser(modelData.username)
                                }
                            }
                        }
                    }

                    SectionCard {
                        objectName: "searchCommunities"
                        width: parent.width
                        visible: page.communities.length > 0
                        title: "Сообщества"
                        contentPadding: 0

                        Column {
                            width: parent.width

                            Repeater {
                                model: page.communities

                                AvatarTile {
                                    required property var modelData

                                    objectName: "searchCommunity:" + modelData.id
                                    seed: modelData.id
                                    avatarUrl: modelData.avatarUrl
                                    name: modelData.name
                                    subtitle: modelData.subtitle
                                    onClicked: page.openCommunity(modelData.slug)
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "searchPostsHeading"
                        visible: page.postIds.length > 0
                        text: "Записи"
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Column {
                        objectName: "searchPosts"
                        width: parent.width
                        visible: page.postIds.length > 0
                        spacing: 12

                        Repeater {
                            model: page.postIds

                            PostCard {
                                required property var modelData

                                width: parent ? parent.width : 0
                                postId: modelData
                                // A found post stands in a list of results,
                                // not in the feed, and shows its text cut.
                                inFeed: false
                                expanded: false
                            }
                        }
                    }

                    Item {
                        objectName: "searchFooter"
                        width: parent.width
                        implicitHeight: 44
                        height: page.loadingMore || page.hasMore ? implicitHeight : 0
                        visible: page.loadingMore || page.hasMore

                        KitSpinner {
                            objectName: "searchMoreSpinner"
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            visible: page.loadingMore
                            running: visible
                        }

                        TextButton {
                            objectName: "searchMore"
                            anchors.centerIn: parent
                            visible: !page.loadingMore && page.hasMore
                            label: "Показать ещё"
                            onClicked: page.loadMore()
                        }
                    }
                }
            }
        }
    }
}
