import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The continue-watching card: backdrop with a play mark and progress, then the title and the time left.
// A tap, or Enter or Space while it has the keyboard, opens the title page with the item's post.
FocusableButton {
    id: root

    property playStatus item
    // The colour of the page behind the card, which fills the corners outside the rounding.
    property color cornerColor: Theme.desktopBgColor
    readonly property string backdrop: ZelmoraCards.backdrop(item.post)
    readonly property real progress: ZelmoraCards.watchProgress(item.watchPercentage)
    readonly property string remaining: ZelmoraCards.remainingText(item.remainingTime)

    implicitWidth: 260
    implicitHeight: 200
    color: Theme.color16161B
    accessibleName: ZelmoraCards.cardTitle(root.item.post)
    // Round as the frame drawn over the card.
    focusRing.radius: Theme.radius15
    onClicked: Router.push(RoutePaths.postDetails, root.item.post)
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Item {
        id: picture
        objectName: "watchingPicture"
        width: parent.width
        height: parent.height - texts.height - 20

        Rectangle { anchors.fill: parent; color: Theme.color101014 }
        Shimmer { anchors.fill: parent; visible: root.backdrop !== "" && image.status === Image.Loading }
        Image {
            id: image
            anchors.fill: parent
            source: root.backdrop
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
        }
        Rectangle {
            anchors.centerIn: parent
            width: 42; height: 42; radius: Theme.radius21
            color: Qt.rgba(0, 0, 0, 0.55)
            Image { anchors.centerIn: parent; width: 20; height: 20; sourceSize: Qt.size(40, 40); source: ZelmoraAssets.image("ic_play.svg") }
        }
        Rectangle {
            objectName: "progressTrack"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 4
            color: Qt.rgba(1, 1, 1, 0.15)
            Rectangle {
                objectName: "progressFill"
                // Starts at the reading direction's start edge (mirrored: the right).
                anchors.left: parent.left
                height: parent.height
                width: parent.width * root.progress
                color: Theme.blueColor
            }
        }
    }

    Column {
        id: texts
        anchors.top: picture.bottom
        anchors.topMargin: Theme.space10
        x: 12
        width: parent.width - 24
        spacing: Theme.space4
        Text {
            objectName: "watchingTitle"
            width: parent.width
            text: root.accessibleName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: Theme.fontSize15 // 14.5 rounded: pixel sizes are whole
            font.bold: true
        }
        Text {
            objectName: "watchingRemaining"
            width: parent.width
            visible: root.remaining !== ""
            text: root.remaining
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontSize12
        }
    }

    // Rounded corners in the page colour and the thin light border, over the picture: one shared
    // picture instead of an offscreen layer.
    Image {
        objectName: "watchingFrame"
        anchors.fill: parent
        source: ZelmoraCards.watchingFrame(width, height, root.cornerColor)
        sourceSize.width: width
        sourceSize.height: height
    }
}
