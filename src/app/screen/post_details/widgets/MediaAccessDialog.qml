import QtQuick
import QtQuick.Controls
import Zelmora.core

// The access guard's dialog: what is missing for the action, the way to get it and "انصراف".
// Answers once: true from the first button, false from "انصراف" or from closing it otherwise.
Popup {
    id: root
    objectName: "mediaAccessDialog"

    property string text
    property string confirmText
    property bool answeredOnce: false
    signal answered(bool yes)

    function answer(yes) {
        if (root.answeredOnce)
            return
        root.answeredOnce = true
        root.close()
        root.answered(yes)
    }

    anchors.centerIn: parent
    modal: true
    // The keys stay in the dialog: Tab moves between the two buttons, Enter answers with the one that
    // has the focus (the first at the start), Escape closes it.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 24
    onClosed: root.answer(false)

    background: Rectangle {
        color: "#2A2A2E"
        radius: 12
    }

    contentItem: Column {
        width: 360
        spacing: 32
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        focus: true

        Text {
            objectName: "mediaAccessText"
            width: parent.width
            text: root.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.DemiBold
        }

        Row {
            width: parent.width
            spacing: 16
            readonly property real buttonWidth: (width - spacing) / 2

            Button {
                objectName: "mediaAccessConfirm"
                width: parent.buttonWidth
                height: 44
                focus: true
                onClicked: root.answer(true)
                Keys.onReturnPressed: root.answer(true)
                Keys.onEnterPressed: root.answer(true)
                FocusRing { radius: 11 }
                background: Rectangle { radius: 8; color: Theme.blueColor }
                contentItem: Text {
                    text: root.confirmText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                }
            }
            Button {
                objectName: "mediaAccessCancel"
                width: parent.buttonWidth
                height: 44
                flat: true
                onClicked: root.answer(false)
                Keys.onReturnPressed: root.answer(false)
                Keys.onEnterPressed: root.answer(false)
                FocusRing { radius: 11 }
                background: Item {}
                contentItem: Text {
                    text: "انصراف"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: "#B3FFFFFF"
                    font.pixelSize: Theme.bodyLarge
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
