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
    // Text running left to right (e-mail addresses).
    property bool leftToRight: false
    property Component endButton: null
    signal accepted()
    signal edited(string text)

    implicitHeight: 46
    radius: 10
    color: "#1A1A24"
    border.width: input.activeFocus ? 1 : 0
    border.color: Theme.blueColor

    TextField {
        id: input
        anchors.left: parent.left
        anchors.right: endSlot.left
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 14
        rightPadding: 14
        color: Theme.desktopInkColor
        placeholderTextColor: Theme.desktopMutedColor
        selectByMouse: true
        passwordCharacter: "•"
        font.pixelSize: Theme.bodyLarge
        // Mirrored for Persian text, so "left" is the right edge there.
        horizontalAlignment: Text.AlignLeft
        LayoutMirroring.enabled: !root.leftToRight
        background: null
        onAccepted: root.accepted()
        onTextEdited: root.edited(text)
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
