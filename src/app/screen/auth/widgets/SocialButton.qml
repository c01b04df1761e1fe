import QtQuick
import QtQuick.Controls
import Zelmora.core

// The Google sign-in button.
AbstractButton {
    id: root

    text: "گوگل"
    implicitHeight: 46
    hoverEnabled: true
    // Reached by Tab (a click leaves the focus where it was); Enter presses it as Space does.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    opacity: enabled ? 1 : 0.5

    background: Rectangle {
        radius: Theme.radius10
        color: root.hovered ? Theme.color22222E : Theme.color1A1A24
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? "white" : Theme.outlineColor
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: Theme.space10
            GoogleIcon { anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                color: Theme.desktopInkColor
                font.pixelSize: Theme.bodyMedium
                font.weight: Font.DemiBold
            }
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
