import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// A drop-down field of the filter bar: label and current value; its menu lists entries (`filterEntry`
// records: label, key, value) and closes before reporting the chosen one. Enter or Space opens it from
// the keyboard; the open menu takes the keyboard and gives it back when it closes.
FocusableButton {
    id: root

    property string label
    property string value
    property var entries: []
    readonly property bool menuOpen: menu.opened
    signal chosen(var entry)

    height: 44
    radius: Theme.radius10
    color: Theme.color1A1A20
    accessibleName: label + " " + value
    onClicked: menu.opened ? menu.close() : menu.open()

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
        anchors.right: arrow.visible ? arrow.left : parent.right
        anchors.rightMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space8
        clip: true
        Text {
            text: root.label
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.55)
            font.pixelSize: Theme.fontSize14
            elide: Text.ElideRight
        }
        Text {
            objectName: "dropdownValue"
            text: root.value
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize14
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
    }

    Image {
        id: arrow
        objectName: "dropdownArrow"
        visible: root.enabled
        anchors.right: parent.right
        anchors.rightMargin: Theme.space10
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        sourceSize: Qt.size(36, 36)
        source: ZelmoraAssets.image(menu.opened ? "ic_arrow_up.svg" : "ic_arrow_down.svg")
    }

    Popup {
        id: menu
        objectName: "dropdownMenu"
        y: root.height + 4
        width: root.width
        height: Math.min(list.contentHeight + 8, 260)
        padding: Theme.space4
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        focus: true
        property bool hadKeyboard: false
        onOpened: {
            hadKeyboard = root.activeFocus
            if (hadKeyboard)
                menu.focusEntry(0)
        }
        onClosed: if (hadKeyboard) root.forceActiveFocus(Qt.TabFocusReason)

        function focusEntry(index) {
            if (index < 0 || index >= list.count)
                return
            list.positionViewAtIndex(index, ListView.Contain)
            const entry = list.itemAtIndex(index)
            if (entry)
                entry.forceActiveFocus(Qt.TabFocusReason)
        }
        background: Rectangle { color: Theme.inputColor; radius: Theme.radius10 }

        contentItem: ListView {
            id: list
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.entries
            delegate: FocusableButton {
                id: entry
                required property var modelData
                required property int index
                objectName: "entry:" + index
                width: list.width
                height: 40
                color: entry.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                radius: Theme.radius6
                cursorShape: Qt.ArrowCursor
                accessibleName: modelData.label
                focusRing.anchors.margins: Theme.space1
                Keys.onDownPressed: menu.focusEntry(index + 1)
                Keys.onUpPressed: menu.focusEntry(index - 1)
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                onClicked: {
                    menu.close()
                    root.chosen(modelData)
                }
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
                    elide: Text.ElideRight
                }
            }
        }
    }
}
