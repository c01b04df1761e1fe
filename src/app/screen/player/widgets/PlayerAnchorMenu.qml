import QtQuick
import Zelmora.core

// A menu anchored above one of the player's buttons. show() opens it and later calls back with the
// chosen row, -1 for the footer row, or null when it closed without a choice (a tap outside it) or
// could not open (the button is not laid out).
Item {
    id: root
    objectName: "playerAnchorMenu"

    property bool open: false
    property var items: []
    property int selectedIndex: -1
    property string footerLabel
    property int itemGap: 2
    property var _answer: null
    property real _anchorCentre: 0
    property real _anchorTop: 0

    anchors.fill: parent
    visible: open
    z: 1000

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
        root.open = true
        appear.restart()
        return true
    }

    function finish(choice) {
        if (!root.open)
            return
        const answer = root._answer
        root._answer = null
        root.open = false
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
        radius: 14
        color: "#F01C1C20"
        border.color: "#1FFFFFFF"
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
            anchors.margins: 8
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
                        readonly property string text: modelData
                        width: list.width
                        implicitWidth: rowText.implicitWidth + 32
                        height: 38
                        radius: 8
                        color: selected ? Theme.blueColor : rowArea.containsMouse ? "#1FFFFFFF" : "transparent"

                        Text {
                            id: rowText
                            anchors.centerIn: parent
                            text: parent.modelData
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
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
                    radius: 8
                    color: footerArea.containsMouse ? "#1FFFFFFF" : "transparent"
                    border.color: "#40FFFFFF"

                    Text {
                        id: footerText
                        anchors.centerIn: parent
                        text: root.footerLabel
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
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
