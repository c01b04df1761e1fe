import QtQuick
import QtQuick.Controls
import Zelmora.core

// The full-width accent button, 48 high.
AbstractButton {
    id: root

    implicitHeight: 48
    hoverEnabled: true
    // Reached by Tab (a click leaves the focus where it was); Enter presses it as Space does.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : 0.45

    background: Rectangle {
        radius: Theme.radius12
        border.width: root.visualFocus ? 2 : 0
        border.color: "white"
        color: root.hovered && root.enabled ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
    }
    contentItem: Text {
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "white"
        font.pixelSize: Theme.bodyLarge
        font.weight: Font.DemiBold
    }
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
