import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The row for a new comment: the avatar, the field and the send button. The text is handed on
// trimmed; the field lets go of it only once the service took the comment (`posted()`), so a refused
// comment stays for another try.
Item {
    id: root
    objectName: "commentComposer"
    property bool isSubmitting: false
    signal submitted(string text)

    implicitHeight: 56

    function submit() {
        if (root.isSubmitting)
            return
        const text = field.text.trim()
        if (text.length === 0)
            return
        root.submitted(text)
    }
    function posted() { field.clear() }

    ComposerAvatar {
        id: avatar
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }

    TextField {
        id: field
        objectName: "commentField"
        anchors.left: avatar.right
        anchors.leftMargin: Theme.space12
        anchors.right: sendButton.left
        anchors.rightMargin: Theme.space12
        anchors.verticalCenter: parent.verticalCenter
        height: 48
        // Held still while it is being sent: what is cleared on success is what was sent.
        readOnly: root.isSubmitting
        placeholderText: "نظر خود را بنویسید"
        placeholderTextColor: Theme.white40
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: Theme.space16
        rightPadding: Theme.space16
        selectByMouse: true
        background: Rectangle {
            radius: Theme.radius12
            color: Theme.color121218
            border.width: 1
            border.color: field.activeFocus ? Theme.blueColor : Theme.white15
        }
        onAccepted: root.submit()
    }

    FocusableButton {
        id: sendButton
        objectName: "commentSend"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(120, sendLabel.implicitWidth + 32)
        height: 48
        radius: Theme.radius12
        color: sendButton.pressed ? Qt.darker(Theme.blueColor, 1.15) : Theme.blueColor
        cursorShape: root.isSubmitting ? Qt.ArrowCursor : Qt.PointingHandCursor
        accessibleName: "ارسال دیدگاه"
        onClicked: root.submit()

        Text {
            id: sendLabel
            anchors.centerIn: parent
            visible: !root.isSubmitting
            text: "ارسال دیدگاه"
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
            font.bold: true
        }
        SmallSpinner {
            objectName: "commentSendSpinner"
            anchors.centerIn: parent
            visible: root.isSubmitting
        }
    }
}
