import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The composer's 40 px round avatar: the user's picture over a diagonal gradient, or the initial of
// the user's name while the picture loads, when it fails and when there is none.
Item {
    id: root
    objectName: "composerAvatar"
    width: 40
    height: 40

    ComposerAccount { id: account }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
            GradientStop { position: 1; color: Theme.blueColor }
        }
        rotation: 45
    }
    Image {
        id: picture
        anchors.fill: parent
        source: ZelmoraAssets.remoteImage(account.avatar)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        sourceSize: Qt.size(80, 80)
        visible: status === Image.Ready
    }
    // Rounds the square picture in the page's colour.
    Image {
        anchors.fill: parent
        visible: picture.visible
        source: visible ? PostDetailsFormat.roundFrame(40, 40, 20, Theme.desktopBgColor) : ""
    }
    Text {
        objectName: "composerInitial"
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: account.initial
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize18
        font.bold: true
    }
}
