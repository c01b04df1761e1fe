import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core

// The application's one yes-or-no question. ask(message, onYes) opens it; onYes runs only when the
// yes answer closed it (a click, or Enter on it once the keyboard is there). A tap outside or Escape
// answers no. answered(confirmed) tells the answer once the dialog has closed. It belongs to its
// owner, so an answer that comes after the owner left runs nothing.
Popup {
    id: root

    // The page behind the dialog, blurred while it is open; may be left null.
    property Item backdrop: null
    property string message
    property string yesText: "بله"
    property string noText: "خیر"
    // The answers' and the message's object names: <namePrefix>Yes, <namePrefix>No, <namePrefix>Message.
    property string namePrefix: "confirm"
    // A dialog made for one question goes away once answered.
    property bool destroyOnClose: false
    // Closed, the keys go back to the control that had them when it opened.
    property bool restoreFocus: false
    // The keyboard starts on the answer that changes nothing, unless the question is an offer.
    property bool startOnYes: false
    property var _onYes: null
    property bool _confirmed: false
    property Item _returnFocus: null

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
    padding: Theme.space24

    onAboutToShow: _returnFocus = restoreFocus && parent ? parent.Window.activeFocusItem : null
    // Enter at once presses the answer the keyboard starts on.
    onOpened: (startOnYes ? yesButton : noButton).forceActiveFocus(Qt.TabFocusReason)
    onClosed: {
        const yes = _confirmed
        const run = _onYes
        const back = _returnFocus
        _onYes = null
        _confirmed = false
        _returnFocus = null
        if (back)
            back.forceActiveFocus()
        answered(yes)
        if (yes && run)
            run()
        if (destroyOnClose)
            destroy()
    }

    // The whole window blurred in place, header and sidebar included.
    Overlay.modal: WindowBlurVeil {
        backdrop: root.backdrop
        radius: Theme.blurRadius14
        tint: Theme.black55
        blurName: root.namePrefix + "Backdrop"
    }

    background: Rectangle {
        radius: Theme.radius32
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.colorE61A1A22 }
            GradientStop { position: 1; color: Theme.color101016 }
        }
        // The faint top border.
        Rectangle {
            anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
            width: parent.width - 2 * parent.radius
            height: 1
            color: Theme.white15
        }
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: Theme.space24
        focus: true

        Text {
            objectName: root.namePrefix + "Message"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.white70
            font.pixelSize: Theme.fontSize24
            font.weight: Font.Medium
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space8

            FocusableButton {
                id: yesButton
                objectName: root.namePrefix + "Yes"
                look: FocusableButton.Filled
                label: root.yesText
                fill: Theme.redColor
                borderColor: Theme.redColor
                textColor: "white"
                onClicked: root.answer(true)
            }
            FocusableButton {
                id: noButton
                objectName: root.namePrefix + "No"
                look: FocusableButton.Filled
                label: root.noText
                fill: Theme.white8
                borderColor: Theme.white15
                textColor: Theme.white70
                onClicked: root.answer(false)
            }
        }
    }
}
