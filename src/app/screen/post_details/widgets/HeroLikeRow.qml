import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "رای شما:", the like and dislike chips and the like percentage. One vote at a time: while one is in
// flight both chips ignore taps and the busy one spins.
Row {
    id: root
    objectName: "heroLikeRow"

    property var hero: null
    readonly property bool placeholder: hero && hero.loading && !hero.hasLikes
    readonly property var likes: hero && hero.hasLikes ? hero.view.details.likeInfo : null

    spacing: Theme.space8
    height: 40

    function vote(action) {
        if (!hero || !hero.launcher || !hero.launcher.bloc || hero.voteInFlight !== "")
            return
        hero.launcher.bloc.likePost(action)
    }

    Row {
        visible: root.placeholder
        spacing: Theme.space8
        Shimmer { width: 72; height: 40; radius: Theme.radius10 }
        Shimmer { width: 72; height: 40; radius: Theme.radius10 }
        Shimmer { width: 80; height: 28; radius: Theme.radius8; anchors.verticalCenter: parent.verticalCenter }
    }

    Text {
        visible: !root.placeholder
        anchors.verticalCenter: parent.verticalCenter
        text: "رای شما:"
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }
    VoteChip {
        objectName: "likeChip"
        visible: !root.placeholder
        icon: "hero_like.svg"
        accessibleName: "پسند"
        count: root.likes ? root.likes.likes : 0
        selected: root.hero && root.hero.userRate === "like"
        busy: root.hero && root.hero.voteInFlight === "like"
        enabled: root.hero && root.hero.voteInFlight === ""
        onTapped: root.vote("like")
    }
    VoteChip {
        objectName: "dislikeChip"
        visible: !root.placeholder
        icon: "hero_dislike.svg"
        accessibleName: "نپسند"
        count: root.likes ? root.likes.dislikes : 0
        selected: root.hero && root.hero.userRate === "dislike"
        busy: root.hero && root.hero.voteInFlight === "dislike"
        enabled: root.hero && root.hero.voteInFlight === ""
        onTapped: root.vote("dislike")
    }
    Text {
        objectName: "likePercent"
        visible: !root.placeholder
        anchors.verticalCenter: parent.verticalCenter
        text: PostDetailsFormat.likePercentText(root.likes ? root.likes.likePercent : 0)
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }

    component VoteChip: FocusableButton {
        id: chip
        property string icon
        property int count: 0
        property bool selected: false
        property bool busy: false
        signal tapped()
        width: chipRow.width + 24
        height: 40
        radius: Theme.radius10
        color: selected ? Theme.color2629B6F6 : Theme.white8
        border.color: selected ? Theme.blueColor : "transparent"
        cursorShape: chip.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
        Accessible.description: String(chip.count)
        onClicked: if (!chip.busy) chip.tapped()
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: Theme.space6
            Image {
                visible: !chip.busy
                width: 20; height: 20; sourceSize: Qt.size(40, 40)
                anchors.verticalCenter: parent.verticalCenter
                source: ZelmoraAssets.image(chip.icon)
                opacity: chip.selected ? 1 : 0.7
            }
            HeroSpinner {
                visible: chip.busy
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.count
                color: chip.selected ? Theme.blueColor : Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }
        }
    }
}
