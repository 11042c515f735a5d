pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Core
import Pelm.Settings

// What the user has shut out of the feed: muted people and communities and
// the posts hidden one by one; each can come back.
Item {
    id: root

    objectName: "hiddenScreen"

    HiddenPage {
        id: page

        objectName: "hiddenPage"
    }

    SettingsScaffold {
        anchors.fill: parent
        title: "Скрытые"
        body: pageBody
    }

    Item {
        id: pageBody

        SettingsPageState {
            anchors.fill: parent
            visible: page.state !== PageState.ready
            rows: 4
            pageState: page.state
            message: page.errorMessage
            onRetry: page.retry()
        }

        EmptyState {
            objectName: "hiddenEmpty"
            anchors.fill: parent
            visible: page.state === PageState.ready && page.nothingHidden
            icon: "eye-off"
            title: "Вы ничего не скрывали из ленты"
            subtitle: "Приглушённые люди и сообщества и скрытые записи будут здесь."
        }

        Flickable {
            id: list

            objectName: "hiddenList"
            anchors.fill: parent
            visible: page.state === PageState.ready && !page.nothingHidden
            contentWidth: width
            contentHeight: content.height + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ContentAlign {
                id: content

                x: 16
                y: 16
                width: list.width - 32
                height: column.height
                maxWidth: 640

                Column {
                    id: column

                    width: parent.width
                    spacing: 12

                    SectionCard {
                        objectName: "mutedPeople"
                        width: parent.width
                        visible: page.users.length > 0
                        title: "Люди"
                        subtitle: "Их записи не попадают в ленту"
                        contentPadding: 0

                        Column {
                            width: parent.width

                            Repeater {
                                model: page.users

                                AvatarTile {
                                    id: personTile

                                    required property var modelData

                                    objectName: "mutedUser:" + modelData.id
                                    seed: modelData.id
                                    avatarUrl: modelData.avatarUrl
                                    name: modelData.name
                                    subtitle: modelData.subtitle
                                    interactive: modelData.username !== ""
                                    onClicked: page.openUser(modelData.username)
                                    trailing: modelData.username !== "" ? returnButton : null

                                    property Item returnButton: TextButton {
                                        objectName: "unmuteButton"
                                        label: "Вернуть"
                                        onClicked: page.unmuteUser(personTile.modelData.username)
                                    }
                                }
                            }
                        }
                    }

                    SectionCard {
                        objectName: "mutedCommunities"
                        width: parent.width
                        visible: page.communities.length > 0
                        title: "Сообщества"
                        contentPadding: 0

                        Column {
                            width: parent.width

                            Repeater {
                                model: page.communities

                                AvatarTile {
                                    id: communityTile

                                    required property var modelData

                                    objectName: "mutedCommunity:" + modelData.id
                                    seed: modelData.id
                                    avatarUrl: modelData.avatarUrl
                                    name: modelData.name
                                    subtitle: modelData.subtitle
                                    // As with people: the service names a
                                    // community by its slug, so without one
                                    // there is nothing to open or bring back.
                                    interactive: modelData.slug !== ""
                                    onClicked: page.openCommunity(modelData.id)
                                    trailing: modelData.slug !== "" ? returnButton : null

                                    property Item returnButton: TextButton {
                                        objectName: "unmuteButton"
                                        label: "Вернуть"
                                        onClicked: page.unmuteCommunity(communityTile.modelData.id)
                                    }
                                }
                            }
                        }
                    }

                    SectionCard {
                        objectName: "hiddenPosts"
                        width: parent.width
                        visible: page.hiddenPostsCount > 0
                        title: "Записи"
                        contentPadding: 0
                        action: TextButton {
                            objectName: "unhideAllButton"
                            label: "Вернуть все"
                            onClicked: page.unhideAll()
                        }

                        SettingsTile {
                            objectName: "hiddenPostsTile"
                            icon: "file-text"
                            title: "Скрыто поштучно: " + page.hiddenPostsCount
                            subtitle: "Посмотреть и вернуть в ленту"
                            onClicked: page.openHiddenPosts()
                        }
                    }
                }
            }
        }
    }
}
