import QtQuick
import QtQuick.Controls

// A free-text filter of the advanced panel (actor, director), read only at submit.
Rectangle {
    id: root

    property alias text: input.text
    property string hint
    // Enter in the field.
    signal accepted()

    height: 52
    radius: 10
    color: "#1E1E24"

    TextField {
        id: input
        objectName: root.objectName + "Input"
        anchors.fill: parent
        anchors.rightMargin: 8
        anchors.leftMargin: 8
        placeholderText: root.hint
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.45)
        color: "white"
        font.pixelSize: 15
        horizontalAlignment: TextInput.AlignLeft
        background: null
        activeFocusOnTab: true
        Accessible.name: root.hint
        onAccepted: root.accepted()
    }
}
