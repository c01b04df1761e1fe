import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The Google sign-in button.
FocusableButton {
    id: root

    property alias text: root.label

    label: "گوگل"
    implicitHeight: 46
    opacity: enabled ? 1 : 0.5
    radius: Theme.radius10
    fill: root.hovered ? Theme.color22222E : Theme.color1A1A24
    borderColor: Theme.outlineColor
    border.width: 1

    Row {
        anchors.centerIn: parent
        spacing: Theme.space10
        GoogleIcon { anchors.verticalCenter: parent.verticalCenter }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: Theme.desktopInkColor
            font.pixelSize: Theme.bodyMedium
            font.weight: Font.DemiBold
        }
    }
}
