import QtQuick
import QtQuick.Controls
import Zelmora.core

// A single-line filled field, 46 high, with an optional button at its end.
Rectangle {
    id: root

    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias input: input
    // Text running left to right (e-mail addresses, numbers, passwords).
    property bool leftToRight: false
    property Component endButton: null
    // What assistive technology calls the field: its label.
    property string label: ""
    signal accepted()
    signal edited(string text)

    implicitHeight: 46
    radius: Theme.radius10
    color: Theme.color1A1A24
    border.width: input.activeFocus ? 1 : 0
    border.color: Theme.blueColor

    // The text's room: the field less its end button. Anchored in the page's own (mirrored)
    // direction, so that it always has a width; only the text inside it runs left to right.
    Item {
        id: textRoom
        anchors.left: parent.left
        anchors.right: endSlot.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        TextField {
            id: input
            anchors.fill: parent
            leftPadding: Theme.space14
            rightPadding: Theme.space14
            color: Theme.desktopInkColor
            placeholderTextColor: Theme.desktopMutedColor
            selectByMouse: true
            passwordCharacter: "•"
            font.pixelSize: Theme.bodyLarge
            LayoutMirroring.enabled: !root.leftToRight
            // Its hint and cursor follow it, not the page.
            LayoutMirroring.childrenInherit: true
            // Persian reads from the right (mirrored "left"); a left-to-right field starts at the left
            // once it holds text, its Persian hint still at the right.
            horizontalAlignment: !root.leftToRight || text.length > 0 || !/[\u0600-\u06FF]/.test(placeholderText)
                                 ? Text.AlignLeft : Text.AlignRight
            background: null
            Accessible.name: root.label !== "" ? root.label : placeholderText
            onAccepted: root.accepted()
            onTextEdited: root.edited(text)
        }
    }

    Loader {
        id: endSlot
        anchors.right: parent.right
        anchors.rightMargin: item ? 8 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: item ? item.implicitWidth : 0
        sourceComponent: root.endButton
    }
}
