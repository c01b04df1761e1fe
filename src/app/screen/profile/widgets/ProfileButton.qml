import QtQuick
import QtQuick.Controls
import Zelmora.core

// The page's button: filled with its colour and white text, or outlined in its colour.
Button {
    id: control

    property bool filled: true
    property color accent: Theme.blueColor

    hoverEnabled: true
    leftPadding: Theme.space20
    rightPadding: Theme.space20
    topPadding: Theme.space10
    bottomPadding: Theme.space10
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize14
    // Enter presses it as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.filled ? "white" : control.accent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.enabled ? 1 : 0.5
    }

    background: Rectangle {
        implicitHeight: 42
        radius: Theme.radius10
        color: control.filled ? (control.down ? Qt.darker(control.accent, 1.15)
                                              : control.hovered ? Qt.lighter(control.accent, 1.08) : control.accent)
                              : (control.hovered ? Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.1)
                                                 : "transparent")
        border.width: control.visualFocus ? 2 : (control.filled ? 0 : 1)
        border.color: control.visualFocus ? "white" : control.accent
    }
}
