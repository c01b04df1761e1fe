import QtQuick
import Zelmora.core

// A menu anchored above one of the player's buttons. show() opens it and later calls back with the
// chosen row, -1 for the footer row, or null when it closed without a choice (a tap outside it,
// Escape) or could not open (the button is not laid out). While open it takes the keyboard: the
// arrows (and Tab) move between the rows, Space and Enter choose, Escape closes; no key reaches the
// player under it. Closing gives the keyboard back to whoever had it, else to `fallbackFocus`.
Item {
    id: root
    objectName: "playerAnchorMenu"

    property bool open: false
    property var items: []
    property int selectedIndex: -1
    property string footerLabel
    property int itemGap: 2
    property Item fallbackFocus
    // The row the keys stand on; the footer is the row after the items.
    property int keyRow: -1
    property bool _keyed: false
    property var _answer: null
    property Item _returnFocus: null
    property real _anchorCentre: 0
    property real _anchorTop: 0
    readonly property int _rowCount: items.length + (footerLabel.length > 0 ? 1 : 0)

    anchors.fill: parent
    visible: open
    z: 1000
    Accessible.role: Accessible.PopupMenu

    Keys.onPressed: event => {
        event.accepted = true
        if (root._rowCount === 0) {
            if (event.key === Qt.Key_Escape)
                root.finish(null)
            return
        }
        switch (event.key) {
        case Qt.Key_Down:
        case Qt.Key_Tab:
            root._keyed = true
            root.keyRow = (root.keyRow + 1) % root._rowCount
            break
        case Qt.Key_Up:
        case Qt.Key_Backtab:
            root._keyed = true
            root.keyRow = (root.keyRow - 1 + root._rowCount) % root._rowCount
            break
        case Qt.Key_Home:
            root._keyed = true
            root.keyRow = 0
            break
        case Qt.Key_End:
            root._keyed = true
            root.keyRow = root._rowCount - 1
            break
        case Qt.Key_Space:
        case Qt.Key_Return:
        case Qt.Key_Enter:
            if (!event.isAutoRepeat && root.keyRow >= 0)
                root.finish(root.keyRow >= root.items.length ? -1 : root.keyRow)
            break
        case Qt.Key_Escape:
            root.finish(null)
            break
        default:
            break
        }
    }
    onKeyRowChanged: {
        const row = keyRow < items.length ? rows.itemAt(keyRow) : footer
        if (!row)
            return
        if (row.y < flick.contentY)
            flick.contentY = row.y
        else if (row.y + row.height > flick.contentY + flick.height)
            flick.contentY = row.y + row.height - flick.height
    }

    function show(anchor, selected, rows, footer, gap, answer) {
        if (root.open)
            root.finish(null)
        if (!anchor || !anchor.visible || anchor.width <= 0 || anchor.height <= 0) {
            answer(null)
            return false
        }
        const topLeft = anchor.mapToItem(root, 0, 0)
        root._anchorCentre = topLeft.x + anchor.width / 2
        root._anchorTop = topLeft.y
        root.items = rows
        root.selectedIndex = selected
        root.footerLabel = footer || ""
        root.itemGap = gap === undefined ? 2 : gap
        root._answer = answer
        root._keyed = false
        root.keyRow = selected >= 0 ? selected : 0
        root._returnFocus = root.Window.activeFocusItem
        root.open = true
        flick.contentY = 0
        appear.restart()
        root.forceActiveFocus()
        return true
    }

    function finish(choice) {
        if (!root.open)
            return
        const answer = root._answer
        const back = root._returnFocus
        root._answer = null
        root._returnFocus = null
        root.open = false
        if (back && back !== root && back.visible && back.enabled)
            back.forceActiveFocus()
        else if (root.fallbackFocus)
            root.fallbackFocus.forceActiveFocus()
        if (answer)
            answer(choice)
    }

    // The transparent layer: a tap outside the menu closes it.
    MouseArea {
        objectName: "playerAnchorMenuOutside"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: root.finish(null)
    }

    Rectangle {
        id: panel
        objectName: "playerAnchorMenuPanel"
        readonly property real alignment: Math.max(-1, Math.min(1, root._anchorCentre / Math.max(1, root.width) * 2 - 1))
        width: Math.max(140, Math.min(root.width - 16, list.widestRow + 16))
        height: Math.min(root.height * 0.55, list.implicitHeight + 16)
        x: (root.width - width) * (alignment + 1) / 2
        y: root._anchorTop - 8 - height
        radius: Theme.radius14
        color: Theme.colorF01C1C20
        border.color: Theme.white12
        transformOrigin: Item.Bottom

        ParallelAnimation {
            id: appear
            NumberAnimation { target: panel; property: "opacity"; from: 0; to: 1; duration: 140; easing.type: Easing.OutCubic }
            NumberAnimation { target: panel; property: "scale"; from: 0.96; to: 1; duration: 140; easing.type: Easing.OutCubic }
        }

        // Taps inside the panel but between rows do nothing.
        MouseArea {
            anchors.fill: parent
        }

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: Theme.space8
            contentHeight: list.implicitHeight
            clip: true
            interactive: contentHeight > height

            Column {
                id: list
                width: flick.width
                spacing: root.itemGap
                readonly property real widestRow: {
                    let widest = 0
                    for (let i = 0; i < rows.count; ++i) {
                        const row = rows.itemAt(i)
                        if (row)
                            widest = Math.max(widest, row.implicitWidth)
                    }
                    return Math.max(widest, footer.visible ? footer.implicitWidth : 0)
                }

                Repeater {
                    id: rows
                    model: root.items

                    Rectangle {
                        required property int index
                        required property string modelData
                        objectName: "playerAnchorMenuRow"
                        readonly property bool selected: index === root.selectedIndex
                        readonly property bool keyed: root._keyed && index === root.keyRow
                        readonly property string text: modelData
                        width: list.width
                        implicitWidth: rowText.implicitWidth + 32
                        height: 38
                        radius: Theme.radius8
                        color: selected ? Theme.blueColor : rowArea.containsMouse || keyed ? Theme.white12 : "transparent"
                        border.color: keyed ? "white" : "transparent"
                        border.width: keyed ? 2 : 0
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: modelData
                        Accessible.checkable: true
                        Accessible.checked: selected
                        Accessible.onPressAction: root.finish(index)

                        Text {
                            id: rowText
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize14
                            font.weight: parent.selected ? Font.DemiBold : Font.Normal
                        }
                        MouseArea {
                            id: rowArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.finish(parent.index)
                        }
                    }
                }

                Item {
                    visible: footer.visible
                    width: 1
                    height: Math.max(0, (root.itemGap > 2 ? root.itemGap : 6) - root.itemGap)
                }

                Rectangle {
                    id: footer
                    objectName: "playerAnchorMenuFooter"
                    visible: root.footerLabel.length > 0
                    width: list.width
                    implicitWidth: footerText.implicitWidth + 32
                    height: 38
                    radius: Theme.radius8
                    readonly property bool keyed: root._keyed && root.keyRow === root.items.length
                    color: footerArea.containsMouse || keyed ? Theme.white12 : "transparent"
                    border.color: keyed ? "white" : Theme.white25
                    border.width: keyed ? 2 : 1
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: root.footerLabel
                    Accessible.onPressAction: root.finish(-1)

                    Text {
                        id: footerText
                        anchors.centerIn: parent
                        text: root.footerLabel
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                    MouseArea {
                        id: footerArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.finish(-1)
                    }
                }
            }
        }
    }
}
