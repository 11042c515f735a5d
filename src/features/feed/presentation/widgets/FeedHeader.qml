import QtQuick
import Pelm.Core
import Pelm.Feed
import Pelm.Friends
import Pelm.Stories

// What the feed shows above its posts: the story tray, a new user's first
// steps, the card that opens the composer and the scope chips. The tray's
// rings and the first steps, which load data of their own, are made once
// `ready` is set: the screen's first frame does not wait for them. Their
// places are kept (the tray's card at its height, the steps taking room only
// once they have something to show, as before), so nothing moves when they
// come.
Column {
    id: root

    property FeedPage page: null
    property bool ready: false

    AppCard {
        objectName: "storyTrayCard"
        width: parent.width
        padding: 8
        clipsContent: false
        Accessible.name: "Истории"

        Loader {
            width: parent.width
            height: 100
            active: root.ready
            sourceComponent: StoryTray {}
        }
    }

    Item {
        width: 1
        height: 16
    }

    Loader {
        id: onboarding

        width: parent.width
        active: root.ready
        sourceComponent: OnboardingCard {}
    }

    Item {
        width: 1
        height: 16
        visible: onboarding.height > 0
    }

    FeedComposerCard {
        width: parent.width
        hasUser: root.page !== null && root.page.hasUser
        userId: root.page ? root.page.userId : 0
        userAvatar: root.page ? root.page.userAvatar : ""
        onClicked: root.page.compose()
    }

    Item {
        width: 1
        height: 16
    }

    Flickable {
        objectName: "scopeChips"
        width: parent.width
        height: chips.height
        contentWidth: chips.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chips

            spacing: 8
            padding: 4

            // The file is not bound (pragma ComponentBehavior): a loader on
            // this Qt cannot make a bound component, and the tray and the
            // first steps come from loaders. The linter's check of unbound
            // access is off for the chips.
            // qmllint disable unqualified
            Repeater {
                model: root.page ? root.page.scopes : []

                delegate: AppChip {
                    required property var modelData

                    objectName: "scopeChip:" + modelData.key
                    label: modelData.label
                    selected: modelData.key === root.page.scope
                    onClicked: root.page.scope = modelData.key
                }
            }
            // qmllint enable unqualified
        }
    }

    Item {
        width: 1
        height: 16
    }
}
