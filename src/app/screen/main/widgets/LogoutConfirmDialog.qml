import QtQuick
import QtQuick.Controls
import Zelmora.core

// Asks before signing out. answered(true) for yes, answered(false) for no; a click outside closes it
// without an answer.
Popup {
    id: root
    objectName: "logoutConfirmDialog"

    signal answered(bool yes)

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: 340
    padding: 20
    onClosed: destroy()
    // The keyboard starts on the safe answer; Escape closes without one.
    focus: true
    onOpened: noButton.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: "#1E1E22"
        radius: 16
    }

    contentItem: Column {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 20

        Text {
            width: parent.width
            text: "آیا می‌خواهید از حساب کاربری خود خارج شوید؟"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        Row {
            width: parent.width
            spacing: 12
            Button {
                id: noButton
                objectName: "logoutNo"
                width: (parent.width - 12) / 2
                text: "خیر"
                palette.button: Theme.blueColor
                palette.buttonText: "white"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: { root.answered(false); root.close() }
            }
            Button {
                objectName: "logoutYes"
                width: (parent.width - 12) / 2
                text: "بله"
                flat: true
                palette.buttonText: Theme.redColor
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: { root.answered(true); root.close() }
            }
        }
    }
}
