import QtQuick
import Zelmora

// The user's avatar: the picture when there is one, else (and while it loads or when it fails) the
// initial of the name on a blue gradient.
Item {
    id: root

    property real size: 32

    width: size
    height: size

    Rectangle {
        // Faint glow.
        anchors.centerIn: parent
        width: root.size + 6
        height: root.size + 6
        radius: width / 2
        color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.18)
    }
    Rectangle {
        anchors.fill: parent
        radius: root.size / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Theme.desktopAccentDarkColor }
            GradientStop { position: 1.0; color: Theme.blueColor }
        }
        clip: true
    }
    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: MainLayout.avatarInitial
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 0.4 * root.size
        font.weight: Font.ExtraBold
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: status === Image.Ready
        source: MainLayout.avatar
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        sourceSize: Qt.size(root.size * 2, root.size * 2)
        layer.enabled: false
    }
}
