import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// Asks for the account's e-mail address; "ارسال" hands it back trimmed, "انصراف" or a click outside
// hands back nothing.
Popup {
    id: root
    objectName: "forgotPasswordDialog"

    signal submitted(string email)

    anchors.centerIn: parent
    width: 360
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: Theme.space22
    // Takes the keys while open: Escape closes it, Tab stays inside.
    focus: true

    // Closed, the keys go back to the control that opened it.
    property Item returnFocus: null
    onAboutToShow: returnFocus = parent ? parent.Window.activeFocusItem : null
    onClosed: {
        if (returnFocus)
            returnFocus.forceActiveFocus()
        returnFocus = null
    }

    onOpened: {
        email.text = ""
        email.input.forceActiveFocus()
    }

    function send() {
        const text = email.text.trim()
        root.close()
        if (text.length > 0)
            root.submitted(text)
    }

    background: Rectangle {
        color: Theme.color16161F
        radius: Theme.radius16
        border.width: 1
        border.color: Theme.color23232E
    }

    contentItem: Column {
        spacing: Theme.space14
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            width: parent.width
            text: "بازیابی رمز عبور"
            textFormat: Text.PlainText
            color: Theme.desktopInkColor
            font.pixelSize: Theme.titleSmall + 2
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: "ایمیل حساب خود را وارد کنید تا لینک بازیابی ارسال شود."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.labelColor
            font.pixelSize: Theme.bodyMedium
        }
        AuthField {
            id: email
            objectName: "forgotEmail"
            width: parent.width
            label: "ایمیل"
            placeholderText: "name@example.com"
            leftToRight: true
            inputMethodHints: Qt.ImhEmailCharactersOnly
            onAccepted: root.send()
        }
        Row {
            anchors.left: parent.left
            spacing: Theme.space10
            TextButton {
                objectName: "forgotSend"
                label: "ارسال"
                fill: Theme.blueColor
                textColor: "white"
                onClicked: root.send()
            }
            TextButton {
                objectName: "forgotCancel"
                label: "انصراف"
                textColor: Theme.labelColor
                onClicked: root.close()
            }
        }
    }
}
