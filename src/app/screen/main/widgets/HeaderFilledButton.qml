import QtQuick
import Zelmora.core

// A filled blue button of the top bar.
Rectangle {
    id: root

    property string text
    signal clicked()

    width: label.implicitWidth + 28
    height: 36
    radius: 10
    color: mouse.containsMouse ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
