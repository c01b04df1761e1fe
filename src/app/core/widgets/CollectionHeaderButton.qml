import QtQuick
import Zelmora.core

// A header's text button (clear all, new list); drawn at 40 % and deaf while disabled.
Rectangle {
    id: root
    property string label
    property color tint: Theme.redColor
    signal clicked()

    implicitWidth: text.implicitWidth + 32
    implicitHeight: 40
    radius: 12
    color: Qt.rgba(tint.r, tint.g, tint.b, area.containsMouse && enabled ? 0.22 : 0.14)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.45)
    opacity: enabled ? 1 : 0.4

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        color: root.tint
        font.pixelSize: 14
        font.bold: true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
