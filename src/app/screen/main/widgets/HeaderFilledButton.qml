import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A filled blue button of the top bar.
FocusableButton {
    id: root

    property string text

    width: label.implicitWidth + 28
    height: 36
    radius: Theme.radius10
    color: root.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
    accessibleName: text

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Theme.fontSize14
        font.weight: Font.DemiBold
    }
}
