import QtQuick
import Zelmora.core

// A button's label in a small dark bubble with an arrow pointing at the button: above it, or below
// it for the buttons at the top of the screen.
Item {
    id: root

    property string text
    property bool below: false
    property bool shown: false
    // Where along the bubble the arrow points (its middle unless moved off an edge).
    property real arrowX: width / 2

    width: bubble.width
    height: bubble.height + 6
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 120 } }

    Rectangle {
        id: bubble
        y: root.below ? 6 : 0
        width: label.implicitWidth + 16
        height: label.implicitHeight + 8
        radius: Theme.radius6
        color: Theme.colorE6202024

        Text {
            id: label
            objectName: "playerTooltipText"
            anchors.centerIn: parent
            text: root.text
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.danaFamily
            font.pixelSize: Theme.fontSize12
            LayoutMirroring.enabled: true
        }
    }

    // The arrow: a small square turned half way, half of it showing past the bubble.
    Rectangle {
        width: 8
        height: 8
        rotation: 45
        color: bubble.color
        x: Math.max(6, Math.min(root.width - 6, root.arrowX)) - width / 2
        y: root.below ? 3 : bubble.height - 5
        z: -1
    }
}
