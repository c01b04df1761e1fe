import QtQuick
import QtQuick.Controls
import Zelmora.core

// A text button in the accent colour.
AbstractButton {
    id: root

    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 8
    hoverEnabled: true
    // Reached by Tab (a click leaves the focus where it was); Enter presses it as Space does.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        visible: root.visualFocus
        color: "transparent"
        radius: Theme.radius6
        border.width: 1
        border.color: "white"
    }
    contentItem: Text {
        id: label
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.enabled ? Theme.blueColor : Theme.desktopMutedColor
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.DemiBold
        font.underline: root.hovered && root.enabled
    }
    HoverHandler { cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
}
