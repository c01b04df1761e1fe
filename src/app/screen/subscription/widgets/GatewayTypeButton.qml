import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// One half of the gateway kind selector; the chosen half is filled.
FocusableButton {
    id: button

    property string label
    property bool chosen: false

    accessibleName: label

    radius: Theme.radius10
    color: chosen ? Theme.blueColor : Theme.color1A1A2C
    border.width: 1
    border.color: chosen ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)

    Text {
        anchors.centerIn: parent
        text: button.label
        color: button.chosen ? "white" : Theme.white70
        font.family: "dana"
        font.pixelSize: Theme.fontSize14
        font.weight: button.chosen ? Font.Bold : Font.Normal
    }
}
