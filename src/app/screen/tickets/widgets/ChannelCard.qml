import QtQuick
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
    radius: 16
    color: card.hovered ? "#181829" : "#131321"
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, card.hovered ? 0.6 : 0.3)

    Image {
        id: picture
        anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
        width: 48
        height: 48
        sourceSize: Qt.size(96, 96)
        source: card.icon
    }

    Column {
        anchors { left: picture.right; leftMargin: 16; right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
        spacing: 6

        Text {
            width: parent.width
            text: card.title
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: "dana"
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: card.handle
            horizontalAlignment: Text.AlignLeft
            color: card.accent
            font.family: "dana"
            font.pixelSize: 13
        }
    }

}
