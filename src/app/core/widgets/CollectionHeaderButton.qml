import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A header's text button (clear all, new list); drawn at 40 % and deaf while disabled.
FocusableButton {
    id: root
    property string label
    property color tint: Theme.redColor
    accessibleName: label

    implicitWidth: text.implicitWidth + 32
    implicitHeight: 40
    radius: 12
    color: Qt.rgba(tint.r, tint.g, tint.b, root.hovered && enabled ? 0.22 : 0.14)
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
}
