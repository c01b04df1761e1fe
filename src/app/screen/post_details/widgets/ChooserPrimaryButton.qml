import QtQuick
import Zelmora.core

// A full-width accent button with white bold text, preceded by a white icon when one is given.
Rectangle {
    id: root
    property string text
    property string icon
    signal tapped()
    activeFocusOnTab: true
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.tapped()
    FocusRing {}
    height: 44
    radius: Theme.radius12
    color: area.pressed ? Qt.darker(Theme.blueColor, 1.15) : Theme.blueColor
    Row {
        anchors.centerIn: parent
        spacing: Theme.space8
        Image {
            visible: root.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            sourceSize: Qt.size(36, 36)
            source: root.icon === "" ? "" : "image://tinted/#ffffff/" + root.icon
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize15
            font.bold: true
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
