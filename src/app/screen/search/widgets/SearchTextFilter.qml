import QtQuick
import QtQuick.Controls
import Zelmora.core

// A free-text filter of the advanced panel (actor, director), read only at submit.
Rectangle {
    id: root

    property alias text: input.text
    property string hint
    // Enter in the field.
    signal accepted()

    height: 52
    radius: Theme.radius10
    color: Theme.inputColor

    TextField {
        id: input
        objectName: root.objectName + "Input"
        anchors.fill: parent
        anchors.rightMargin: Theme.space8
        anchors.leftMargin: Theme.space8
        placeholderText: root.hint
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.45)
        color: "white"
        font.pixelSize: Theme.fontSize15
        horizontalAlignment: TextInput.AlignLeft
        background: null
        activeFocusOnTab: true
        Accessible.name: root.hint
        onAccepted: root.accepted()
    }
}
