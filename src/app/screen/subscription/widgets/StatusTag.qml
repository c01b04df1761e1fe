import QtQuick
import Zelmora.core

// A green pill with one text.
Rectangle {
    property string label

    width: tagText.implicitWidth + 20
    height: tagText.implicitHeight + 8
    radius: height / 2
    color: Theme.color1A22C55E
    border.width: 1
    border.color: Theme.color404ADE80

    Text {
        id: tagText
        anchors.centerIn: parent
        text: parent.label
        color: Theme.successColor
        font.family: "dana"
        font.pixelSize: Theme.fontSize13
    }
}
