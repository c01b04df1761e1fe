import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core.widgets

// Asks whether to download an item or copy its link. Open it with open(); it emits answered()
// with 0 (download) or 1 (copy), the values of DownloadOrCopyAction, or dismissed() when closed
// by a tap outside or Escape. From the keyboard: Tab moves between the two answers (the download
// first, at the right), Enter or Space gives the one that has the focus.
Popup {
    id: root

    // The page behind the dialog, blurred while it is open; may be left null.
    property Item backdrop: null
    property color accentColor: "#2F80ED"
    property color panelColor: "#1E1E26"
    property color dimButtonColor: "#2A2A33"
    property color textColor: "#FFFFFF"
    property bool _answered: false

    signal answered(int action)
    signal dismissed()

    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: 24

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
        radius: 40
        tint: "#99000000"
        blurName: "downloadOrCopyBackdrop"
    }

    background: Rectangle {
        color: root.panelColor
        radius: 16
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 20
        focus: true

        Text {
            objectName: "question"
            Layout.fillWidth: true
            text: "می‌خواهید این مورد را دانلود کنید یا لینک آن را کپی کنید؟"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: root.textColor
            font.pixelSize: 16
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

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
                borderColor: "#3A3A45"
                textColor: "#B8B8C4"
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
        anchors.margins: -3
        radius: 19
        color: "transparent"
        border.color: "#2F80ED"
        border.width: 2
        visible: parent.activeFocus
        z: 2
    }
}
