import QtQuick
import QtQuick.Controls
import Zelmora.screen.search

// A control of the advanced panel: its label at the start, the current option's label at the end;
// a tap opens its menu below it, a choice closes the menu and reports the key.
Rectangle {
    id: root

    property string label
    property var options: []
    property var current
    property string fallback
    property bool small: false
    signal chosen(var key)

    height: 52
    radius: 10
    color: "#1E1E24"

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        color: Qt.rgba(1, 1, 1, 0.55)
        font.pixelSize: 13
    }
    Text {
        objectName: "selectValue"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: SearchOptions.labelOf(root.options, root.current, root.fallback)
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: root.small ? 14 : 16
        font.weight: root.small ? Font.Medium : Font.Bold
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.opened ? menu.close() : menu.open()
    }
    Popup {
        id: menu
        y: root.height + 4
        width: Math.min(root.width, 280)
        height: Math.min(list.contentHeight + 8, 260)
        padding: 4
        background: Rectangle { color: "#24242B"; radius: 10 }
        contentItem: ListView {
            id: list
            clip: true
            model: root.options
            delegate: Rectangle {
                required property var modelData
                width: list.width
                height: 38
                radius: 6
                color: rowMouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 14
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        menu.close()
                        root.chosen(parent.modelData.key)
                    }
                }
            }
        }
    }
}
