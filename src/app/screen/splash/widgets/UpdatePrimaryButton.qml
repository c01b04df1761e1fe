import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// Full width, filled; at half strength and deaf to taps when disabled.
FocusableButton {
    id: root

    property alias text: label.text
    accessibleName: text

    width: parent ? parent.width : 200
    height: 38
    radius: Theme.radius10
    color: Theme.blueColor
    opacity: root.enabled ? 1 : 0.5

    Text {
        id: label
        anchors.centerIn: parent
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.danaFamily
        font.pixelSize: Theme.fontSize14
        font.bold: true
    }
}
