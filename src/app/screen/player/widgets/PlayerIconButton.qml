import QtQuick
import Zelmora.core

// A round icon button of the player with its label in a bubble on hover. It never takes the
// keyboard, so the screen's keys keep working.
Item {
    id: root

    property url icon
    property string label
    property bool tooltipBelow: false
    property string badge
    property int size: 40
    property int iconSize: 22

    signal clicked()

    implicitWidth: size
    implicitHeight: size
    activeFocusOnTab: false

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? "#40FFFFFF" : area.containsMouse ? "#26FFFFFF" : "transparent"
    }

    Image {
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        sourceSize: Qt.size(root.iconSize * 2, root.iconSize * 2)
        source: root.icon
    }

    Rectangle {
        objectName: "playerButtonBadge"
        visible: root.badge.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: -4
        height: 14
        width: Math.max(height, badgeText.implicitWidth + 8)
        radius: 4
        color: Theme.redColor

        Text {
            id: badgeText
            anchors.centerIn: parent
            text: root.badge
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 9
            font.bold: true
        }
    }

    MouseArea {
        id: area
        objectName: "playerButtonArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    PlayerTooltip {
        objectName: "playerButtonTooltip"
        text: root.label
        below: root.tooltipBelow
        shown: area.containsMouse && root.label.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.tooltipBelow ? root.height + 2 : -height - 2
        z: 10
    }
}
