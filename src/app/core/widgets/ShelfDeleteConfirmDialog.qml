import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core

// The yes-or-no question the collections ask before deleting. ask(message, onYes) opens it; onYes
// runs only when "پاکش کن" closed it (a click, or Enter on it once the keyboard is there). A tap outside
// or Escape answers no. It belongs to the screen, so an answer that comes after the screen left runs nothing.
Popup {
    id: root

    // The page behind the dialog, blurred while it is open; may be left null.
    property Item backdrop: null
    property string message
    property var _onYes: null
    property bool _confirmed: false

    // The answer, after the dialog closed: true only for "پاکش کن".
    signal answered(bool confirmed)

    function ask(text, onYes) {
        message = text
        _onYes = onYes || null
        _confirmed = false
        open()
    }

    function answer(confirmed) {
        _confirmed = confirmed
        close()
    }

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(434, (parent ? parent.width : 434) - 64)
    padding: 24

    // The keyboard starts on the answer that keeps the entry: Enter presses the button that shows the
    // ring, so an Enter at once answers no.
    onOpened: noButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: {
        const yes = _confirmed
        const run = _onYes
        _onYes = null
        _confirmed = false
        answered(yes)
        if (yes && run)
            run()
    }

    // The whole window blurred in place, header and sidebar included.
    Overlay.modal: WindowBlurVeil {
        backdrop: root.backdrop
        radius: 14
        tint: "#8C000000"
        blurName: "shelfDeleteBackdrop"
    }

    background: Rectangle {
        radius: 32
        gradient: Gradient {
            GradientStop { position: 0; color: "#E61A1A22" }
            GradientStop { position: 1; color: "#FF101016" }
        }
        // The faint top border.
        Rectangle {
            anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
            width: parent.width - 2 * parent.radius
            height: 1
            color: "#26FFFFFF"
        }
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 24
        focus: true

        Text {
            objectName: "shelfDeleteMessage"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#B3FFFFFF"
            font.pixelSize: 24
            font.weight: Font.Medium
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FocusableButton {
                look: FocusableButton.Filled
                objectName: "shelfDeleteYes"
                label: "پاکش کن"
                fill: Theme.redColor
                borderColor: Theme.redColor
                textColor: "white"
                onClicked: root.answer(true)
            }
            FocusableButton {
                look: FocusableButton.Filled
                id: noButton
                objectName: "shelfDeleteNo"
                label: "نه ولش کن!"
                fill: "#14FFFFFF"
                borderColor: "#26FFFFFF"
                textColor: "#B3FFFFFF"
                onClicked: root.answer(false)
            }
        }
    }
}
