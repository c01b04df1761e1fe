import QtQuick
import QtQuick.Controls
import Zelmora.core

// An outlined button with an optional picture before its text.
AbstractButton {
    id: root

    property url picture
    property bool filled: false

    hoverEnabled: true
    Accessible.name: root.text
    // Enter presses it too when it has the keyboard.
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    implicitWidth: content.implicitWidth + 36
    implicitHeight: 44

    background: Rectangle {
        radius: Theme.radius10
        color: root.filled ? (root.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor)
                           : (root.hovered ? Qt.rgba(1, 1, 1, 0.08) : "transparent")
        border.width: root.visualFocus ? 2 : (root.filled ? 0 : 1.5)
        border.color: root.visualFocus ? "white" : Qt.rgba(1, 1, 1, 0.7)
    }

    contentItem: Item {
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
                text: root.text
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSize15
                font.weight: Font.DemiBold
            }
        }
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
