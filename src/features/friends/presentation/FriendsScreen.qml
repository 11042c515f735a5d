import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Friends

// The people around one user: the segment pills, the search with the online
// filter and the friend-list chips over the rows of the chosen segment. The
// own page (no user name) acts on every row; another user's page only shows.
FocusScope {
    id: root

    objectName: "friendsScreen"

    // Whose people; undefined for the own page.
    property var username: undefined
    // The route's tab key: the segment the screen opens with.
    property string tab: ""
    // What the home shell's floating bar covers at the bottom.
    property real bottomInset: 0

    readonly property bool wide: Breakpoints.isWide(Window.window ? Window.window.width : width)
    readonly property Item header: tabHeader.visible ? tabHeader : appHeader

    // Stand in the list's slots only while they apply.
    property Item totalLine: Text {
        objectName: "friendsTotal"
        topPadding: 4
        bottomPadding: 8
        leftPadding: 4
        text: page.totalText
        textFormat: Text.PlainText
        color: Theme.colors.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    property Item hiddenState: EmptyState {
        objectName: "friendsHidden"
        icon: "lock"
        title: "Список закрыт"
        subtitle: page.hiddenText
    }

    FriendsPage {
        id: page

        objectName: "friendsPage"
        username: root.username
        tab: root.tab
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    TabHeader {
        id: tabHeader

        z: 3
        width: parent.width
        visible: page.isSelf && !page.needsUsername
        tabTitle: "Друзья"
    }

    AppHeader {
        id: appHeader

        objectName: "friendsHeader"
        z: 3
        width: parent.width
        visible: !tabHeader.visible
        title: page.title
    }

    EmptyState {
        objectName: "friendsNeedUsername"
        y: root.header.height
        width: parent.width
        height: parent.height - y
        visible: page.needsUsername
        icon: "friends"
        title: "Задайте имя пользователя"
        subtitle: "Страница друзей открывается по @нику — укажите его в редакторе профиля."
    }

    ContentAlign {
        id: panel

        objectName: "friendsPanel"
        x: 16
        y: root.header.height
        width: parent.width - 32
        height: controls.height
        maxWidth: root.wide ? 680 : 100000
        visible: !page.needsUsername

        Column {
            id: controls

            width: parent.width
            topPadding: 8
            bottomPadding: 8
            spacing: 10

            Flickable {
                objectName: "segmentPills"
                width: parent.width
                height: pills.height
                contentWidth: pills.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: pills

                    spacing: 4

                    // qmllint disable unqualified
                    Repeater {
                        model: page.segments

                        delegate: AppTab {
                            required property var modelData

                            objectName: "segment:" + modelData.key
                            label: modelData.label
                            count: modelData.count
                            selected: modelData.selected
                            onClicked: page.segment = modelData.key
                        }
                    }
                    // qmllint enable unqualified
                }
            }

            RowLayout {
                objectName: "searchRow"
                width: parent.width
                visible: page.peopleSegment
                spacing: 8

                KitTextField {
                    id: searchField

                    objectName: "friendsSearchField"
                    Layout.fillWidth: true
                    hint: "Поиск по имени или @ссылке"
                    icon: "search"
                    text: page.text
                    onTextChanged: page.text = text
                    trailing: AppIconButton {
                        objectName: "friendsSearchClear"
                        anchors.centerIn: parent
                        visible: page.searchText !== ""
                        icon: "x"
                        tooltip: "Очистить"
                        onClicked: page.clearSearch()
                    }
                }

                PeopleFilterChip {
                    objectName: "onlineChip"
                    label: "Онлайн"
                    dot: true
                    selected: page.online
                    onClicked: page.toggleOnline()
                }
            }

            Flickable {
                objectName: "listFilters"
                width: parent.width
                height: visible ? listChips.height : 0
                visible: page.showsListFilter
                contentWidth: listChips.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: listChips

                    spacing: 8
                    padding: 4

                    // qmllint disable unqualified
                    Repeater {
                        model: page.listChips

                        delegate: PeopleFilterChip {
                            required property var modelData

                            objectName: modelData.all ? "listChip:all" : "listChip:" + modelData.id
                            label: modelData.label
                            selected: modelData.selected
                            onClicked: {
                                if (modelData.all)
                                    page.chooseAllLists()
                                else
                                    page.chooseList(modelData.id)
                            }
                        }
                    }
                    // qmllint enable unqualified

                    PeopleFilterChip {
                        objectName: "friendListsAction"
                        label: page.listsActionLabel
                        iconName: "sliders"
                        toggles: false
                        onClicked: page.openLists()
                    }
                }
            }
        }
    }

    PagedListView {
        id: list

        objectName: "friendsList"
        y: panel.y + panel.height
        width: parent.width
        height: parent.height - y
        visible: !page.needsUsername
        pages: page.list
        above: page.totalText !== "" ? root.totalLine : null
        replacement: page.listHidden ? root.hiddenState : null
        bottomMargin: root.bottomInset + 24
        skeletonVariant: "person"
        skeletonCount: page.skeletonCount
        emptyIcon: page.emptyIcon
        emptyTitle: page.emptyTitle
        emptySubtitle: page.emptySubtitle
        section.property: page.segment === "requests" ? "incoming" : ""

        // The rows reach this file's ids: on this Qt a bound component
        // (pragma ComponentBehavior) cannot be made by the list view, so the
        // linter's check of unbound access is off here.
        // qmllint disable unqualified
        delegate: Item {
            id: entry

            required property var model
            required property var item
            required property int index

            readonly property var row: page.rowOf(item)
            readonly property bool sectioned: page.segment === "requests"
            readonly property bool opensSection: index === 0 || ListView.previousSection !== ListView.section
            readonly property bool closesSection: index === list.count - 1 || ListView.nextSection !== ListView.section
            readonly property real gap: sectioned && opensSection && index > 0 ? 16 : 0

            width: list.width
            height: gap + card.height

            CardSegment {
                id: card

                x: list.columnX
                y: entry.gap
                width: list.columnWidth
                height: sectionTitle.height + tile.height + divider.height
                first: entry.opensSection
                last: entry.closesSection

                Item {
                    id: sectionTitle

                    width: parent.width
                    visible: entry.sectioned && entry.opensSection
                    height: visible ? sectionText.implicitHeight : 0

                    Text {
                        id: sectionText

                        objectName: entry.item.incoming ? "incomingTitle" : "outgoingTitle"
                        width: parent.width
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 12
                        bottomPadding: 4
                        text: entry.item.incoming ? page.incomingTitle : page.outgoingTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }

                PersonTile {
                    id: tile

                    objectName: "person:" + entry.model.id
                    y: sectionTitle.height
                    width: parent.width
                    user: entry.row.user
                    mutualFriends: entry.row.mutualFriends
                    extra: entry.row.extra
                    trailing: entry.row.actions.length > 0 ? tile.actions : null

                    property Item actions: Row {
                        spacing: 6

                        Repeater {
                            model: entry.row.actions

                            delegate: Item {
                                id: rowAction

                                required property var modelData

                                implicitWidth: modelData.iconOnly ? iconAction.implicitWidth : buttonAction.implicitWidth
                                implicitHeight: 32

                                AppIconButton {
                                    id: iconAction

                                    objectName: rowAction.modelData.iconOnly ? "rowAction:" + rowAction.modelData.key : ""
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: rowAction.modelData.iconOnly
                                    icon: rowAction.modelData.icon
                                    tooltip: rowAction.modelData.tooltip
                                    onClicked: page.act(rowAction.modelData.key, entry.item, iconAction)
                                }

                                TileButton {
                                    id: buttonAction

                                    objectName: rowAction.modelData.iconOnly ? "" : "rowAction:" + rowAction.modelData.key
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !rowAction.modelData.iconOnly
                                    label: rowAction.modelData.label
                                    icon: rowAction.modelData.icon
                                    primary: rowAction.modelData.primary
                                    onClicked: page.act(rowAction.modelData.key, entry.item, buttonAction)
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    id: divider

                    x: 16
                    y: sectionTitle.height + tile.height
                    width: parent.width - 32
                    height: entry.closesSection ? 0 : 1
                    color: Theme.colors.border
                }
            }
        }
        // qmllint enable unqualified
    }
}
