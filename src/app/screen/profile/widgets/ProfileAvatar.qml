import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details
import Zelmora.screen.profile

// A round avatar on a blue gradient: the local file when one is given, else the picture at the
// address (a shimmer while it loads), else a white person.
Item {
    id: root
    objectName: "profileAvatar"

    property string address: ""
    property string localPath: ""
    property real size: 120

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
            GradientStop { position: 1; color: Theme.blueColor }
        }
    }

    RoundedPicture {
        id: picture
        objectName: "avatarPicture"
        anchors.fill: parent
        radius: width / 2
        source: root.localPath !== "" ? ProfileView.fileUrl(root.localPath) : ZelmoraAssets.remoteImage(root.address)
    }

    Shimmer {
        anchors.fill: parent
        radius: width / 2
        visible: picture.loading
    }

    Image {
        objectName: "avatarPerson"
        anchors.centerIn: parent
        width: root.size * 0.5
        height: width
        sourceSize: Qt.size(width * 2, height * 2)
        source: ZelmoraAssets.image("ic_person.svg")
        visible: !picture.ready && !picture.loading
    }
}
