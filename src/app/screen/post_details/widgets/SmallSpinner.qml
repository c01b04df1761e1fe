import QtQuick
import Zelmora.core

// A small ring spinner for busy buttons.
Item {
    id: root
    property color color: "white"
    property int size: 20
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25)
    }
    Rectangle {
        width: 5; height: 5; radius: Theme.radius2_5
        color: root.color
        x: (root.width - width) / 2
        y: 0
    }
    RotationAnimator on rotation {
        from: 0; to: 360; duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
