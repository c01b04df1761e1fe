import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A comment-shaped placeholder: name and date, two lines of text, two vote pills and a reply count.
Rectangle {
    id: root
    objectName: "commentShimmerCard"
    implicitHeight: 150
    radius: Theme.radius16
    color: Theme.color121218

    Item {
        x: 16
        y: 16
        width: parent.width - 32
        height: parent.height - 32

        Shimmer { anchors.left: parent.left; y: 0; width: 110; height: 14; radius: Theme.radius7 }
        Shimmer { anchors.right: parent.right; y: 0; width: 64; height: 12; radius: Theme.radius6 }
        Shimmer { anchors.left: parent.left; y: 32; width: parent.width; height: 12; radius: Theme.radius6 }
        Shimmer { anchors.left: parent.left; y: 54; width: parent.width * 0.7; height: 12; radius: Theme.radius6 }
        Row {
            anchors.left: parent.left
            y: 88
            spacing: Theme.space8
            Shimmer { width: 56; height: 28; radius: Theme.radius14 }
            Shimmer { width: 56; height: 28; radius: Theme.radius14 }
        }
        Shimmer { anchors.right: parent.right; y: 96; width: 48; height: 12; radius: Theme.radius6 }
    }
}
