import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// An outlined button with an optional picture before its text.
FocusableButton {
    id: root

    property alias text: root.label
    property url picture
    property bool filled: false

    implicitWidth: content.implicitWidth + 36
    implicitHeight: 44
    radius: Theme.radius10
    fill: root.filled ? (root.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                      : (root.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
    borderColor: Qt.rgba(1, 1, 1, 0.7)
    border.width: root.filled ? 0 : 1.5

    Row {
        id: content
        anchors.centerIn: parent
        spacing: Theme.space8
        Item {
            visible: root.picture.toString() !== ""
            width: 22
            height: 22
            anchors.verticalCenter: parent.verticalCenter
            Image {
                anchors.fill: parent
                sourceSize: Qt.size(44, 44)
                source: root.picture
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize15
            font.weight: Font.DemiBold
        }
    }
}
