import QtQuick
import Zelmora.core

// One half of the gateway kind selector; the chosen half is filled.
Rectangle {
    id: button

    property string label
    property bool chosen: false

    signal clicked()

    radius: 10
    color: chosen ? Theme.blueColor : "#1A1A2C"
    border.width: 1
    border.color: chosen ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)

    Text {
        anchors.centerIn: parent
        text: button.label
        color: button.chosen ? "white" : "#B3FFFFFF"
        font.family: "dana"
        font.pixelSize: 14
        font.weight: button.chosen ? Font.Bold : Font.Normal
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
