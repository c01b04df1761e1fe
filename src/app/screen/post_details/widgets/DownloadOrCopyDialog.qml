import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets

// Asks whether to download an item or copy its link. Open it with open(); it emits answered()
// with 0 (download) or 1 (copy), the values of DownloadOrCopyAction, or dismissed() when closed
// by a tap outside or Escape. From the keyboard: Tab moves between the two answers (the download
// first, at the right), Enter or Space gives the one that has the focus.
Popup {
    id: root

    // The page behind the dialog, blurred while it is open; may be left null.
    property Item backdrop: null
    property color accentColor: Theme.color2F80ED
    property color panelColor: Theme.color1E1E26
    property color dimButtonColor: Theme.color2A2A33
    property color textColor: Theme.white
    property bool _answered: false

    signal answered(int action)
    signal dismissed()

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: Theme.space24

    onOpened: _answered = false
    onClosed: if (!_answered) dismissed()

    function answer(action) {
        _answered = true
        close()
        answered(action)
    }

    // The whole window blurred in place (header, sidebar and the chooser sheet it was opened from).
    Overlay.modal: WindowBlurVeil {
        backdrop: root.backdrop
        radius: Theme.blurRadius40
        tint: Theme.black60
        blurName: "downloadOrCopyBackdrop"
    }

    background: Rectangle {
        color: root.panelColor
        radius: Theme.radius16
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: Theme.space20
        focus: true

        Text {
            objectName: "question"
            Layout.fillWidth: true
            text: "می‌خواهید این مورد را دانلود کنید یا لینک آن را کپی کنید؟"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: root.textColor
            font.pixelSize: Theme.fontSize16
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space8

            FocusableButton {
                look: FocusableButton.Filled
                objectName: "downloadButton"
                label: "دانلود"
                fill: root.accentColor
                borderColor: root.accentColor
                textColor: root.textColor
                onClicked: root.answer(0)
                focus: true
                activeFocusOnTab: true
                Keys.onReturnPressed: root.answer(0)
                Keys.onEnterPressed: root.answer(0)
                Keys.onSpacePressed: root.answer(0)
                Accessible.role: Accessible.Button
                Accessible.name: label
                FocusMark {}
            }
            FocusableButton {
                look: FocusableButton.Filled
                objectName: "copyButton"
                label: "کپی لینک"
                fill: root.dimButtonColor
                borderColor: Theme.color3A3A45
                textColor: Theme.colorB8B8C4
                onClicked: root.answer(1)
                activeFocusOnTab: true
                Keys.onReturnPressed: root.answer(1)
                Keys.onEnterPressed: root.answer(1)
                Keys.onSpacePressed: root.answer(1)
                Accessible.role: Accessible.Button
                Accessible.name: label
                FocusMark {}
            }
        }
    }

    // The keyboard's mark around a button that has the focus.
    component FocusMark: Rectangle {
        anchors.fill: parent
        anchors.margins: -Theme.space3
        radius: Theme.radius19
        color: "transparent"
        border.color: Theme.color2F80ED
        border.width: 2
        visible: parent.activeFocus
        z: 2
    }
}
