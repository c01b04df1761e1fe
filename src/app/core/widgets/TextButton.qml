import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A button that is its label (retry, back, a card's action, a small dialog's answers): the one
// button's Plain look with the label in `textColor` on `fill` (none for a flat one), at least 80 by
// 24 with `padding` around the label. The pointer lightens it, the press more.
FocusableButton {
    id: root

    property alias font: face.font
    property real padding: Theme.space4
    property real horizontalPadding: padding

    textColor: Theme.blueColor
    implicitWidth: Math.max(80, face.implicitWidth + 2 * horizontalPadding)
    implicitHeight: Math.max(24, face.implicitHeight + 2 * padding)
    radius: Theme.radius2
    border.width: borderColor.a > 0 ? 1 : 0

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "white"
        opacity: root.pressed ? 0.12 : (root.hovered ? 0.06 : 0)
    }

    Text {
        id: face
        anchors.centerIn: parent
        text: root.label
        textFormat: Text.PlainText
        color: root.textColor
        opacity: root.enabled ? 1 : 0.5
        font.family: Theme.fontFamily
    }
}
