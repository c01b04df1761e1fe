import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A support channel: its icon, its title and the support account's handle.
FocusableButton {
    id: card

    property string title
    property string handle
    property url icon
    property color accent

    accessibleName: title

    height: 92
    radius: Theme.radius16
    color: card.hovered ? Theme.color181829 : Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, card.hovered ? 0.6 : 0.3)

    Image {
        id: picture
        anchors { left: parent.left; leftMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        width: 48
        height: 48
        sourceSize: Qt.size(96, 96)
        source: card.icon
    }

    Column {
        anchors { left: picture.right; leftMargin: Theme.space16; right: parent.right; rightMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        spacing: Theme.space6

        Text {
            width: parent.width
            text: card.title
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: card.handle
            horizontalAlignment: Text.AlignLeft
            color: card.accent
            font.family: "dana"
            font.pixelSize: Theme.fontSize13
        }
    }

}
