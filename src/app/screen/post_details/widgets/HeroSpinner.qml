import QtQuick
import Zelmora.core

// The 24 px spinner of a busy hero button or vote chip.
Item {
    id: root
    width: 24
    height: 24
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius12
        color: "transparent"
        border.width: 3
        border.color: Theme.white25
    }
    Rectangle {
        width: 6; height: 6; radius: Theme.radius3
        color: Theme.blueColor
        x: 9; y: 0
    }
    RotationAnimator on rotation {
        from: 0; to: 360; duration: 900
        loops: Animation.Infinite
        running: root.visible
    }
}
