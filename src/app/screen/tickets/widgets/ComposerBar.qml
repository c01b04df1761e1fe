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
        anchors { left: parent.left; right: sendButton.left; rightMargin: Theme.space12; top: parent.top; bottom: parent.bottom }
        placeholderText: "پیام خود را بنویسید ..."
        placeholderTextColor: Theme.white40
        color: "white"
        font.family: "dana"
        font.pixelSize: Theme.fontSize15
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: Theme.space14
        rightPadding: Theme.space14
        onAccepted: bar.submit()
        background: Rectangle {
            radius: Theme.radius12
            color: Theme.fieldColor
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
        radius: Theme.radius12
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
            font.pixelSize: Theme.fontSize15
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
