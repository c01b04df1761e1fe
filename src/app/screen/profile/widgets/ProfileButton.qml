import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The page's button: filled with its colour and white text, or outlined in its colour.
FocusableButton {
    id: control

    property alias text: control.label
    property alias font: face.font
    property bool filled: true
    property color accent: Theme.blueColor

    implicitWidth: face.implicitWidth + 2 * Theme.space20
    implicitHeight: Math.max(42, face.implicitHeight + 2 * Theme.space10)
    radius: Theme.radius10
    color: control.filled ? (control.pressed ? Qt.darker(control.accent, 1.15)
                                             : control.hovered ? Qt.lighter(control.accent, 1.08) : control.accent)
                          : (control.hovered ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.1)
                                             : "transparent")
    border.width: control.filled ? 0 : 1
    border.color: control.accent

    Text {
        id: face
        anchors.centerIn: parent
        text: control.label
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
        color: control.filled ? "white" : control.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.5
    }
}
