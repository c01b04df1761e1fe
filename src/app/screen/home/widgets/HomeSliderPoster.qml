import QtQuick
import Zelmora.core
import Zelmora.screen.home

// The slide's poster: rounded, over the page colour, under a light shade.
Rectangle {
    id: root

    property string source

    radius: HomeTexts.posterRadius(width)
    color: Theme.desktopBgColor
    clip: true

    Image {
        anchors.fill: parent
        source: root.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.08) }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
}
