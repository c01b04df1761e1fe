import QtQuick
import Zelmora.core

// The volume, 0 to 100, over a track 104 pixels long starting 8 pixels in.
Item {
    id: root

    property real volume: 100
    signal volumeRequested(real volume)

    implicitWidth: 120
    implicitHeight: 24

    Rectangle {
        x: 8
        width: 104
        height: 3
        radius: Theme.radius1_5
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.white30

        Rectangle {
            width: parent.width * Math.max(0, Math.min(100, root.volume)) / 100
            height: parent.height
            radius: parent.radius
            color: "white"
        }
    }

    Rectangle {
        width: 12
        height: 12
        radius: Theme.radius6
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        x: 8 + 104 * Math.max(0, Math.min(100, root.volume)) / 100 - width / 2
    }

    MouseArea {
        objectName: "playerVolumeArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        function setAt(x) {
            root.volumeRequested(Math.max(0, Math.min(1, (x - 8) / 104)) * 100)
        }
        onPressed: mouse => setAt(mouse.x)
        onPositionChanged: mouse => {
            if (pressed)
                setAt(mouse.x)
        }
    }
}
