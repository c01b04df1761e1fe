import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core

// The application's one yes-or-no question. ask(message, onYes) opens it; onYes runs only when the
// yes answer closed it (a click, or Enter on it once the keyboard is there). A tap outside or Escape
// answers no. answered(confirmed) tells the answer once the dialog has closed. It belongs to its
// owner, so an answer that comes after the owner left runs nothing.
//
// `look` is how each question draws its answers, first (at the right) to second:
// - SafeFirst: the safe answer ("خیر") filled blue, then "بله" as red text; the question in white,
//   semi-bold. The usual habit of pressing the filled right-hand button changes nothing.
// - Delete: the collections' deletion, the delete answer filled red, then the keep answer faint; the
//   question dimmed.
// - Offer: the way to what is missing filled blue, then the refusal as dimmed text; the question in
//   white, semi-bold, on a plain dark grey panel.
Popup {
    id: root

    enum Look { SafeFirst, Delete, Offer }
    property int look: ConfirmDialog.SafeFirst

    // The page behind the dialog, blurred while it is open; may be left null.
    property Item backdrop: null
    property string message
    property string yesText: "بله"
    property string noText: "خیر"
    // The object names of the answers, the message and the panel: <namePrefix>Yes, <namePrefix>No,
    // <namePrefix>Message, <namePrefix>Panel.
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
    readonly property bool _offer: look === ConfirmDialog.Offer
    readonly property bool _delete: look === ConfirmDialog.Delete
    // Whether each button answers yes, first (at the right) to second.
    readonly property var _order: look === ConfirmDialog.SafeFirst ? [false, true] : [true, false]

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

    function _button(yes) {
        for (let i = 0; i < answers.count; ++i) {
            const button = answers.itemAt(i)
            if (button && button.yes === yes)
                return button
        }
        return null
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
    onOpened: {
        const start = _button(startOnYes)
        if (start)
            start.forceActiveFocus(Qt.TabFocusReason)
    }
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
        objectName: root.namePrefix + "Panel"
        radius: root._offer ? Theme.radius12 : Theme.radius32
        color: root._offer ? Theme.dialogColor : "transparent"
        // The other looks' panel: a gradient to opaque under a faint top border.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: !root._offer
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.colorE61A1A22 }
                GradientStop { position: 1; color: Theme.color101016 }
            }
            Rectangle {
                anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
                width: parent.width - 2 * parent.radius
                height: 1
                color: Theme.white15
            }
        }
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: root._offer ? Theme.space32 : Theme.space24
        focus: true

        Text {
            objectName: root.namePrefix + "Message"
            Layout.fillWidth: true
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: root._delete ? Theme.white70 : "white"
            font.pixelSize: Theme.fontSize24
            font.weight: root._delete ? Font.Medium : Font.DemiBold
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: root._offer ? Theme.space16 : Theme.space8

            // In reading order, so that Tab follows the row from the right.
            Repeater {
                id: answers
                model: root._order
                delegate: FocusableButton {
                    required property bool modelData
                    readonly property bool yes: modelData
                    // Filled: the first answer; the second is faint (Delete) or only its text.
                    readonly property bool _lead: yes === root._order[0]
                    readonly property color _leadColor: root._delete ? Theme.redColor : Theme.blueColor
                    objectName: root.namePrefix + (yes ? "Yes" : "No")
                    look: FocusableButton.Filled
                    label: yes ? root.yesText : root.noText
                    labelWeight: root._offer ? Font.DemiBold : Font.Bold
                    fill: _lead ? _leadColor : root._delete ? Theme.white8 : "transparent"
                    borderColor: _lead ? _leadColor : root._delete ? Theme.white15 : "transparent"
                    textColor: _lead ? "white" : root.look === ConfirmDialog.SafeFirst ? Theme.redColor : Theme.white70
                    onClicked: root.answer(yes)
                }
            }
        }
    }
}
