import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// A field that shows its text with a down arrow; a click opens the choices just below it (the chosen
// one on a faint highlight), a choice applies, a click outside closes without change. A disabled
// field does not open.
Rectangle {
    id: root

    property string text
    property string placeholder
    property var options: []
    property int currentIndex: -1
    readonly property bool isOpen: menu.opened
    signal chosen(int index)

    function open() {
        if (root.enabled)
            menu.open()
    }

    height: 48
    radius: Theme.radius12
    color: Theme.white8
    border.width: root.activeFocus ? 2 : 1
    border.color: menu.opened || root.activeFocus ? Theme.blueColor : Theme.white15
    // From the keyboard: Tab reaches it, Space or Down opens the list, Up and Down move in it,
    // Enter chooses, Escape closes it.
    activeFocusOnTab: true
    Keys.onSpacePressed: root.open()
    Keys.onDownPressed: root.open()
    Accessible.role: Accessible.ComboBox
    Accessible.name: root.text !== "" ? root.text : root.placeholder
    opacity: enabled ? 1 : 0.5

    Text {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space16
        anchors.right: arrow.left
        anchors.rightMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        text: root.text !== "" ? root.text : root.placeholder
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: root.text !== "" ? Theme.desktopInkColor : Theme.white40
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }
    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: Theme.space14
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        sourceSize: Qt.size(32, 32)
        source: ZelmoraAssets.image("ic_arrow_down.svg")
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }

    Popup {
        id: menu
        objectName: "dropdownMenu"
        y: root.height + 4
        width: Math.max(200, root.width)
        // Right-aligned with the field, as the page runs right to left.
        x: root.width - width
        height: Math.min(list.contentHeight, 48 * 5) + topPadding + bottomPadding
        padding: Theme.space4
        // Takes the keys while open, so Escape closes the list and not the dialog under it.
        focus: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onOpened: {
            list.currentIndex = Math.max(0, root.currentIndex)
            list.forceActiveFocus()
        }
        onClosed: if (root.activeFocusOnTab && root.visible) root.forceActiveFocus()
        background: Rectangle {
            radius: Theme.radius12
            color: Theme.color1E1E26
            border.width: 1
            border.color: Theme.white15
        }
        contentItem: ListView {
            id: list
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.options
            focus: true
            keyNavigationEnabled: true
            Keys.onReturnPressed: list.chooseCurrent()
            Keys.onEnterPressed: list.chooseCurrent()
            Keys.onSpacePressed: list.chooseCurrent()
            function chooseCurrent() {
                if (list.currentIndex < 0 || list.currentIndex >= list.count)
                    return
                const index = list.currentIndex
                menu.close()
                root.chosen(index)
            }
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "dropdownOption:" + index
                width: list.width
                height: 48
                radius: Theme.radius8
                color: index === root.currentIndex ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.14)
                       : rowArea.containsMouse || row.ListView.isCurrentItem ? Theme.white6 : "transparent"
                border.width: row.ListView.isCurrentItem && list.activeFocus ? 1 : 0
                border.color: Theme.blueColor
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space12
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space12
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    color: row.index === root.currentIndex ? Theme.blueColor : Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize14
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        menu.close()
                        root.chosen(row.index)
                    }
                }
            }
        }
    }
}
