import QtQuick
import QtQuick.Controls
import Zelmora.core

// A yes-or-no question: answered(true) for yes, answered(false) for no; a click outside closes it
// without an answer.
Popup {
    id: root
    objectName: "profileConfirmDialog"

    property string question: ""
    signal answered(bool yes)

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: 360
    padding: 20
    // Takes the keys while open: Escape closes it, Tab moves between its two answers.
    focus: true
    // Closed, the keys go back to the control that opened it.
    property Item returnFocus: null
    onAboutToShow: returnFocus = parent ? parent.Window.activeFocusItem : null
    onClosed: {
        if (returnFocus)
            returnFocus.forceActiveFocus()
        destroy()
    }

    background: Rectangle {
        color: "#1E1E22"
        radius: 16
    }

    contentItem: Column {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 20

        Text {
            objectName: "confirmQuestion"
            width: parent.width
            text: root.question
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        Row {
            width: parent.width
            spacing: 12
            ProfileButton {
                objectName: "confirmNo"
                focus: true
                width: (parent.width - 12) / 2
                text: "خیر"
                onClicked: { root.answered(false); root.close() }
            }
            ProfileButton {
                objectName: "confirmYes"
                width: (parent.width - 12) / 2
                text: "بله"
                filled: false
                accent: Theme.redColor
                background: Rectangle {
                    color: "transparent"
                    radius: 10
                    border.width: parent.visualFocus ? 2 : 0
                    border.color: "white"
                }
                onClicked: { root.answered(true); root.close() }
            }
        }
    }
}
