import QtQuick
import QtQuick.Controls
import Zelmora.core

// The outlined accent button that asks for a code. While `active` is false it keeps its look but a
// tap does nothing.
AbstractButton {
    id: root

    property bool active: true
    signal triggered()

    text: "دریافت کد"
    implicitHeight: 46
    implicitWidth: label.implicitWidth + 32
    hoverEnabled: true
    // Reached by Tab (a click leaves the focus where it was); Enter presses it as Space does.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: Theme.radius10
        color: root.hovered ? Qt.rgba(0.16, 0.71, 0.96, 0.08) : "transparent"
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? "white" : Theme.blueColor
    }
    contentItem: Text {
        id: label
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.blueColor
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.DemiBold
    }
    onClicked: {
        if (root.active)
            root.triggered()
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
