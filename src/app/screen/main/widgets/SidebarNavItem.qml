import QtQuick
import Zelmora.core

// One sidebar entry: icon and label in a row, tinted blue when selected.
Rectangle {
    id: root

    property var item: ({})
    property real labelOpacity: 0
    property bool selected: false
    signal clicked()

    readonly property color tint: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.7)

    objectName: "sidebarItem:" + (item.route || "")
    height: 46
    radius: 12
    clip: true
    color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    activeFocusOnTab: false

    Row {
        x: 8
        y: 8
        spacing: 10

        Image {
            width: 30
            height: 30
            sourceSize: Qt.size(60, 60)
            source: root.item.route
                    ? "image://tinted/" + (root.selected ? "#29b6f6" : "#ffffff") + "/" + root.item.iconPath
                    : ""
            opacity: root.selected ? 1 : 0.7
        }
        Text {
            objectName: "sidebarLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.item.label || ""
            textFormat: Text.PlainText
            color: root.tint
            font.pixelSize: 18
            font.bold: root.selected
            font.letterSpacing: -0.18
            wrapMode: Text.NoWrap
            opacity: root.labelOpacity
            visible: opacity > 0
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
