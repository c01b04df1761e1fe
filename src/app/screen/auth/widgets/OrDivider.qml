import QtQuick
import Zelmora.core

// A line, the text, a line.
Item {
    id: root
    property string text

    implicitHeight: label.implicitHeight
    Rectangle {
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: Theme.space12
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.outlineColor
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.pixelSize: Theme.bodySmall
    }
    Rectangle {
        anchors.left: label.right
        anchors.leftMargin: Theme.space12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.outlineColor
    }
}
