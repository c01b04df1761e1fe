import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The reply field and its send button at the left end; both do nothing while a reply is sent.
Item {
    id: bar
    objectName: "composerBar"

    property bool sending: false
    readonly property alias text: field.text

    signal send(string text)

    function clear() { field.clear() }

    function submit() {
        if (bar.sending)
            return
        bar.forceActiveFocus()
        bar.send(field.text)
    }

    TextField {
        id: field
        objectName: "composerField"
        anchors { left: parent.left; right: sendButton.left; rightMargin: 12; top: parent.top; bottom: parent.bottom }
        placeholderText: "پیام خود را بنویسید ..."
        placeholderTextColor: "#66FFFFFF"
        color: "white"
        font.family: "dana"
        font.pixelSize: 15
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: 14
        rightPadding: 14
        onAccepted: bar.submit()
        background: Rectangle {
            radius: 12
            color: "#0F0F1A"
            border.width: 1
            border.color: field.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
        }
    }

    // At the left end: the end of a right-to-left row.
    FocusableButton {
        id: sendButton
        objectName: "composerSend"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: 96
        radius: 12
        color: Theme.blueColor
        opacity: sendButton.hovered && !bar.sending ? 0.9 : 1
        accessibleName: "ارسال"
        onClicked: bar.submit()

        Text {
            anchors.centerIn: parent
            visible: !bar.sending
            text: "ارسال"
            color: "white"
            font.family: "dana"
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        BusyIndicator {
            objectName: "composerSending"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: bar.sending
            running: visible
        }
    }
}
