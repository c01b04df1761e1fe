import QtQuick
import QtQuick.Controls
import Zelmora.core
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
    // Before its table is bound the select has no options to look in.
    readonly property string currentLabel: root.options.length > 0
                                           ? SearchOptions.labelOf(root.options, root.current, root.fallback)
                                           : root.fallback

    height: 52
    radius: Theme.radius10
    color: Theme.inputColor
    border.width: activeFocus ? 1 : 0
    border.color: Theme.blueColor
    activeFocusOnTab: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: root.label
    Accessible.description: root.currentLabel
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
        anchors.leftMargin: Theme.space14
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        color: Qt.rgba(1, 1, 1, 0.55)
        font.pixelSize: Theme.fontSize13
    }
    Text {
        objectName: "selectValue"
        anchors.right: parent.right
        anchors.rightMargin: Theme.space14
        anchors.verticalCenter: parent.verticalCenter
        text: root.currentLabel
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
        padding: Theme.space4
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
        background: Rectangle { color: Theme.color24242B; radius: Theme.radius10 }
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
                radius: Theme.radius6
                color: rowMouse.containsMouse || (list.activeFocus && ListView.isCurrentItem) ? Qt.rgba(1, 1, 1, 0.06)
                                                                                               : "transparent"
                Text {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.space12
                    anchors.rightMargin: Theme.space12
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: Theme.fontSize14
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
