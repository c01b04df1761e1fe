import QtQuick
import Zelmora.core

// The seek bar: the played part and a thumb; on hover a thicker track, a marker at the pointer and
// a bubble with the time there. A press or a drag seeks.
Item {
    id: root

    property real positionMs: 0
    property real durationMs: 0
    property var formatTime: ms => ""
    // Asked to seek to a number of seconds.
    signal seekRequested(real seconds)

    readonly property real value: durationMs > 0 ? Math.max(0, Math.min(1, positionMs / durationMs)) : 0
    readonly property real hoverRatio: Math.max(0, Math.min(1, area.mouseX / Math.max(1, width)))

    implicitHeight: 24

    Rectangle {
        id: track
        objectName: "playerSeekTrack"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: area.containsMouse ? 5 : 2
        radius: height / 2
        color: Theme.white30
        Behavior on height { NumberAnimation { duration: 140 } }

        Rectangle {
            objectName: "playerSeekPlayed"
            width: root.value * root.width
            height: parent.height
            radius: parent.radius
            color: Theme.blueColor
        }
    }

    Rectangle {
        visible: area.containsMouse
        x: area.mouseX - 1
        anchors.verticalCenter: parent.verticalCenter
        width: 2
        height: 12
        color: Theme.white70
    }

    Rectangle {
        objectName: "playerSeekThumb"
        width: 16
        height: 16
        radius: Theme.radius8
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        x: Math.max(0, Math.min(root.width - width, root.value * root.width - width / 2))
    }

    PlayerTooltip {
        objectName: "playerSeekBubble"
        shown: area.containsMouse && root.durationMs > 0
        text: root.formatTime(Math.round(root.durationMs * root.hoverRatio))
        x: Math.max(0, Math.min(root.width - width, area.mouseX - width / 2))
        y: -height
    }

    MouseArea {
        id: area
        objectName: "playerSeekArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        function seekAt(x) {
            const ratio = Math.max(0, Math.min(1, x / Math.max(1, root.width)))
            root.seekRequested(ratio * Math.floor(root.durationMs / 1000))
        }
        onPressed: mouse => seekAt(mouse.x)
        onPositionChanged: mouse => {
            if (pressed)
                seekAt(mouse.x)
        }
    }
}
