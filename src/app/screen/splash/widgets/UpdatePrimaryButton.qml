import QtQuick
import Zelmora.core

// Full width, filled; at half strength and deaf to taps when disabled.
Rectangle {
    id: root

    property alias text: label.text
    signal clicked()

    width: parent ? parent.width : 200
    height: 38
    radius: 10
    color: Theme.blueColor
    opacity: root.enabled ? 1 : 0.5

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.danaFamily
        font.pixelSize: 14
        font.bold: true
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
