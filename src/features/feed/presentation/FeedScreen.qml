pragma ComponentBehavior: Bound

import QtQuick
import Pelm.Theme
import Pelm.Core
import Pelm.Posts
import Pelm.Feed
import Pelm.Friends

// The news feed, the first section: the composer card and the scope chips
// above the posts of the chosen scope, and the pill that brings newer posts.
// Each scope gets a list view of its own, starting at its top.
Item {
    id: root

    objectName: "feedScreen"

    // The list view of the scope shown.
    property PostListView feed: null
    // What the home shell's floating bar covers at the bottom.
    property real bottomInset: 0

    FeedPage {
        id: feedPage

        objectName: "feedPage"
        shown: root.visible
    }

    // What the first frame can do without is made right after it.
    FrameGate {
        id: firstFrame
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    TabHeader {
        id: tabHeader

        z: 3
        width: parent.width
        tabTitle: "Новости"
        scrolledUnder: root.feed !== null && root.feed.view.contentY > root.feed.view.originY - root.feed.view.topMargin
    }

    // The pill first takes the feed back to its top, then loads it anew.
    NumberAnimation {
        id: toTop

        target: root.feed ? root.feed.view : null
        property: "contentY"
        to: root.feed ? root.feed.view.originY - root.feed.view.topMargin : 0
        duration: 300
        easing.type: Easing.OutCubic
        onFinished: {
            // Rows of varied height above the old place are measured only as
            // they come into view, so the top moves while the feed scrolls.
            if (root.feed) {
                const view = root.feed.view
                view.positionViewAtBeginning()
                // Once the first rows are measured, their margin above too.
                view.contentY = view.originY - view.topMargin
            }
            feedPage.showNew()
        }
    }

    Repeater {
        model: [feedPage.scope]

        delegate: PostListView {
            id: feedList

            required property string modelData

            y: tabHeader.height
            width: root.width
            height: root.height - tabHeader.height
            kind: "feed"
            arg: modelData
            inFeed: true
            bottomInset: root.bottomInset
            emptyIcon: "news"
            emptyTitle: feedPage.emptyTitle
            emptySubtitle: feedPage.emptySubtitle
            interstitial: SuggestionsInterstitial {}
            screenRefreshing: feedPage.refreshing
            onRefreshRequested: feedPage.refreshFriends()
            emptyAction: Grid {
                objectName: "feedEmptyActions"
                // One line when both fit, else one under the other, each
                // line centred.
                columns: findFriends.implicitWidth + 8 + chooseCommunities.implicitWidth <= feedList.width - 64 ? 2 : 1
                horizontalItemAlignment: Grid.AlignHCenter
                spacing: 8

                AppButton {
                    id: findFriends

                    objectName: "findFriendsButton"
                    label: "Найти друзей"
                    variant: "primary"
                    size: "sm"
                    onClicked: feedPage.findFriends()
                }
                AppButton {
                    id: chooseCommunities

                    objectName: "chooseCommunitiesButton"
                    label: "Выбрать сообщества"
                    variant: "secondary"
                    size: "sm"
                    onClicked: feedPage.chooseCommunities()
                }
            }
            header: FeedHeader {
                width: parent ? parent.width : 0
                page: feedPage
                ready: firstFrame.open
            }

            Component.onCompleted: root.feed = feedList
        }
    }

    NewPostsPill {
        objectName: "newPostsPill"
        anchors.horizontalCenter: parent.horizontalCenter
        y: tabHeader.height + 8
        z: 2
        visible: feedPage.newCount > 0
        text: feedPage.pillText
        onClicked: {
            if (root.feed)
                toTop.restart()
            else
                feedPage.showNew()
        }
    }
}
