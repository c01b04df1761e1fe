import QtQuick
import QtQuick.Layouts

// A dialog's full-width button: a label on its own fill and border; the whole box takes the tap, and
// the keyboard as any button does.
FocusableButton {
    id: button

    property string label
    property color fill
    property color borderColor
    property color textColor: "white"
    signal tapped()
    onClicked: button.tapped()
    accessibleName: label

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitWidth: text.implicitWidth + 64
    implicitHeight: text.implicitHeight + 24
    radius: 16
    color: fill
    border.width: 1
    border.color: borderColor

    Text {
        id: text
        objectName: "dialogButtonLabel"
        anchors.centerIn: parent
        z: 1
        text: button.label
        textFormat: Text.PlainText
        color: button.textColor
        font.pixelSize: 16
        font.bold: true
    }

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "white"
        opacity: button.pressed ? 0.12 : (button.hovered ? 0.06 : 0)
    }
}
