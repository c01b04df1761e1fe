import QtQuick
import QtQuick.Controls
import Zelmora.core

// A label above a filled text box: one line of 46 high, or, for several lines that are not hidden, a
// box that grows to them. Hidden (obscured) text is shown as dots.
Column {
    id: root

    property string label: ""
    property string text: ""
    property int lines: 1
    property bool obscured: false
    // Text running left to right (e-mail, numbers); hidden passwords always do.
    property bool leftToRight: false
    readonly property bool multiline: lines > 1 && !obscured
    readonly property bool runsLeftToRight: leftToRight || obscured

    signal accepted()

    function focusField() { (root.multiline ? area : line).forceActiveFocus() }

    spacing: Theme.space6

    Text {
        width: parent.width
        text: root.label
        horizontalAlignment: Text.AlignLeft
        color: Theme.white80
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize13
    }

    TextField {
        id: line
        objectName: "fieldInput"
        visible: !root.multiline
        width: parent.width
        height: 46
        text: root.text
        onTextChanged: if (root.text !== text) root.text = text
        onAccepted: root.accepted()
        echoMode: root.obscured ? TextInput.Password : TextInput.Normal
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize15
        // Mirrored, "left" is the right edge: Persian text starts there, left-to-right text at the left.
        LayoutMirroring.enabled: !root.runsLeftToRight
        horizontalAlignment: TextInput.AlignLeft
        Accessible.name: root.label
        leftPadding: Theme.space14
        rightPadding: Theme.space14
        background: Rectangle {
            radius: Theme.radius10
            color: Theme.fieldColor
            border.width: 1
            border.color: line.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
        }
    }

    TextArea {
        id: area
        objectName: "fieldArea"
        visible: root.multiline
        width: parent.width
        height: root.lines * 24 + topPadding + bottomPadding
        text: root.text
        onTextChanged: if (root.text !== text) root.text = text
        wrapMode: TextEdit.Wrap
        Accessible.name: root.label
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize15
        horizontalAlignment: TextEdit.AlignLeft
        leftPadding: Theme.space14
        rightPadding: Theme.space14
        topPadding: Theme.space12
        bottomPadding: Theme.space12
        background: Rectangle {
            radius: Theme.radius10
            color: Theme.fieldColor
            border.width: 1
            border.color: area.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
        }
    }
}
