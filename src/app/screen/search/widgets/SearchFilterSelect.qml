import QtQuick
import QtQuick.Controls
import Zelmora.screen.search

// A control of the advanced panel: its label at the start, the current option's label at the end;
// a tap (or Enter or Space when it has the keyboard) opens its menu below it, a choice (a tap, or
// the arrows and Enter) closes the menu and reports the key; Escape closes it.
Rectangle {
    id: root

    property string label
    property var options: []
    property var current
    property string fallback
    property bool small: false
    signal chosen(var key)

    height: 52
    radius: 10
    color: "#1E1E24"
    border.width: activeFocus ? 1 : 0
    border.color: "#29B6F6"
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: root.label
    Accessible.description: SearchOptions.labelOf(root.options, root.current, root.fallback)
    Keys.onReturnPressed: menu.open()
    Keys.onEnterPressed: menu.open()
    Keys.onSpacePressed: menu.open()

    function choose(index) {
        const option = root.options[index]
        menu.close()
        if (option !== undefined)
            root.chosen(option.key)
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        color: Qt.rgba(1, 1, 1, 0.55)
        font.pixelSize: 13
    }
    Text {
        objectName: "selectValue"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: SearchOptions.labelOf(root.options, root.current, root.fallback)
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: root.small ? 14 : 16
        font.weight: root.small ? Font.Medium : Font.Bold
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: menu.opened ? menu.close() : menu.open()
    }
    Popup {
        id: menu
        objectName: "selectMenu"
        // A popup is not mirrored: the menu hangs from the select's right edge, as the page reads.
        x: root.width - width
        y: root.height + 4
        width: Math.min(root.width, 280)
        height: Math.min(list.contentHeight + 8, 260)
        padding: 4
        focus: true
        onOpened: {
            let at = 0
            for (let i = 0; i < root.options.length; ++i) {
                if (root.options[i].key === root.current)
                    at = i
            }
            list.currentIndex = at
            list.positionViewAtIndex(at, ListView.Contain)
            list.forceActiveFocus()
        }
        onClosed: root.forceActiveFocus()
        background: Rectangle { color: "#24242B"; radius: 10 }
        contentItem: ListView {
            id: list
            clip: true
            focus: true
            keyNavigationEnabled: true
            model: root.options
            Keys.onReturnPressed: root.choose(currentIndex)
            Keys.onEnterPressed: root.choose(currentIndex)
            delegate: Rectangle {
                required property var modelData
                required property int index
                width: list.width
                height: 38
                radius: 6
                color: rowMouse.containsMouse || (list.activeFocus && ListView.isCurrentItem) ? Qt.rgba(1, 1, 1, 0.06)
                                                                                               : "transparent"
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 14
                }
                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: root.choose(parent.index)
                }
            }
        }
    }
}
