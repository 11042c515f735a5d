import QtQuick
import QtQuick.Layouts
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Communities

// One community event: when, where, what and who leads it, the viewer's
// answer with the counts of all three, and the people behind each answer.
Item {
    id: root

    property string slug: ""
    property real eventId: 0

    readonly property var event: page.event !== undefined ? page.event : null
    readonly property PagedListModel people: page.participants

    objectName: "eventScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    EventPage {
        id: page

        objectName: "eventPage"
        slug: root.slug
        eventId: root.eventId
    }

    AppHeader {
        id: header

        width: parent.width
        title: "Событие"
        backdrop: list

        HeaderAction {
            id: menuButton

            objectName: "eventMenuButton"
            visible: page.state === PageState.ready && page.hasMenu
            icon: "dots"
            tooltip: "Ещё"
            onClicked: page.openMenu(menuButton)
        }
    }

    Item {
        id: area

        anchors.fill: parent
        anchors.topMargin: header.height

        ContentAlign {
            objectName: "eventSkeleton"
            x: 16
            y: 16
            width: parent.width - 32
            visible: page.state === PageState.loading

            Column {
                width: parent.width
                spacing: 12

                Skeleton {
                    width: parent.width
                    height: 120
                }

                SkeletonListTile {
                    width: parent.width
                }
            }
        }

        EmptyState {
            objectName: "eventMissing"
            anchors.fill: parent
            visible: page.state === PageState.failed && page.missing
            icon: "calendar-x"
            title: "События нет"
            subtitle: "Его удалили или адрес изменился."
        }

        ErrorState {
            objectName: "eventError"
            anchors.fill: parent
            visible: page.state === PageState.failed && !page.missing
            message: page.errorText
            canRetry: true
            onRetry: page.reload()
        }

        PagedListView {
            id: list

            objectName: "eventList"
            anchors.fill: parent
            visible: page.state === PageState.ready
            pages: root.people
            topMargin: 16
            bottomMargin: 24
            showsStates: false
            refreshesPages: false
            onRefreshRequested: page.reload()
            above: content

            // The rows reach this file's ids: on this Qt a bound component
            // (pragma ComponentBehavior) cannot be made by the list view, so
            // the linter's check of unbound access is off here.
            // qmllint disable unqualified
            delegate: Item {
                id: entry

                required property var item
                required property int index

                width: list.width
                height: segment.height

                CardSegment {
                    id: segment

                    x: list.columnX
                    width: list.columnWidth
                    height: person.height
                    first: entry.index === 0
                    last: entry.index === list.count - 1

                    PersonTile {
                        id: person

                        objectName: "p-" + entry.item.id
                        width: parent.width
                        user: entry.item
                    }
                }
            }
            // qmllint enable unqualified
        }
    }

    // The event and the answers, above the people of the chosen answer.
    Item {
        id: content

        readonly property bool hasPeople: root.people !== null && root.people.count > 0

        height: answers.y + answers.height + (hasPeople ? 12 : 0)
        visible: page.state === PageState.ready

        AppCard {
            id: eventCard

            objectName: "eventCard"
            width: parent.width
            radius: 12

            Column {
                width: parent.width
                spacing: 12

                Item {
                    width: parent.width
                    height: Math.max(tile.height, heading.implicitHeight)

                    EventDateTile {
                        id: tile

                        objectName: "eventDateTile"
                        day: page.tileDay
                        month: page.tileMonth
                        passed: root.event ? root.event.hasPassed : false
                    }

                    Column {
                        id: heading

                        x: tile.width + 14
                        width: parent.width - x
                        spacing: 2

                        Text {
                            objectName: "eventTitle"
                            width: parent.width
                            text: root.event ? root.event.title : ""
                            textFormat: Text.PlainText
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 20
                            font.weight: Font.ExtraBold
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }

                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "eventWhen"
                            width: parent.width
                            visible: text !== ""
                            text: page.whenText
                            textFormat: Text.PlainText
                            color: Theme.colors.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }

                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "eventCountdown"
                            width: parent.width
                            visible: text !== ""
                            text: page.countdownText
                            textFormat: Text.PlainText
                            color: Theme.colors.textMuted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                    }
                }

                RowLayout {
                    objectName: "eventLocation"
                    width: parent.width
                    visible: root.event !== null && root.event.location !== ""
                    spacing: 8

                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "location"
                        size: 18
                    }

                    Text {
                        Layout.fillWidth: true
                        text: root.event ? root.event.location : ""
                        textFormat: Text.PlainText
                        color: Theme.colors.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                RichPostText {
                    objectName: "eventDescription"
                    width: parent.width
                    visible: root.event !== null && root.event.hasDescription
                    text: root.event ? root.event.description : ""
                    expanded: true
                }

                EventAuthorRow {
                    objectName: "eventAuthor"
                    visible: root.event !== null && root.event.hasAuthor
                    user: root.event ? root.event.author : null
                    onOpen: page.openAuthor()
                }
            }
        }

        SectionCard {
            id: answers

            objectName: "answersCard"
            y: eventCard.height + 12
            width: parent.width
            title: page.answersTitle
            subtitle: page.answersSubtitle

            Column {
                width: parent.width
                spacing: 12

                RowLayout {
                    objectName: "responseButtons"
                    width: parent.width
                    visible: page.canRespond
                    spacing: 8

                    // The buttons and chips reach this file's ids from their
                    // delegates. The file cannot be a bound component (pragma
                    // ComponentBehavior): on this Qt its list view could not
                    // make the rows then. So the linter's check of unbound
                    // access is off here.
                    // qmllint disable unqualified
                    Repeater {
                        model: page.responseButtons

                        delegate: EventResponseButton {
                            id: responseButton

                            required property var modelData

                            objectName: "respond:" + modelData.value
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            label: modelData.text
                            selected: modelData.selected
                            busy: page.responding
                            onClicked: page.respond(modelData.value, responseButton)
                        }
                    }
                    // qmllint enable unqualified
                }

                Flickable {
                    objectName: "answerChips"
                    width: parent.width
                    height: chips.height
                    contentWidth: chips.width
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Row {
                        id: chips

                        spacing: 8

                        // qmllint disable unqualified
                        Repeater {
                            model: page.chips

                            delegate: AppChip {
                                required property var modelData

                                objectName: "chip:" + modelData.value
                                label: modelData.text
                                selected: modelData.selected
                                onClicked: page.filter = modelData.value
                            }
                        }
                        // qmllint enable unqualified
                    }
                }

                // The people's list in place of rows: loading, failed or
                // nobody yet.
                Item {
                    readonly property bool loading: root.people !== null && root.people.loading
                    readonly property bool failed: root.people !== null && root.people.errorText !== ""
                                                   && root.people.count === 0
                    readonly property bool empty: root.people !== null && root.people.empty

                    width: parent.width
                    height: loading ? placeholder.implicitHeight : failed || empty ? note.implicitHeight : 0
                    visible: loading || failed || empty

                    SkeletonListTile {
                        id: placeholder

                        objectName: "participantsLoading"
                        width: parent.width
                        horizontalPadding: 0
                        visible: parent.loading
                    }

                    Text {
                        id: note

                        objectName: "participantsNote"
                        width: parent.width
                        visible: !parent.loading
                        text: parent.failed ? root.people.errorText : "Пока никого"
                        textFormat: Text.PlainText
                        color: Theme.colors.textMuted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
