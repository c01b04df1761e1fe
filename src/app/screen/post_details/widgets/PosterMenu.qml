import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The poster's context menu: a dark rounded box at the pointer, opening towards the line's end (to
// the left), right to left like the rest of the page. A row answers its value; Up and Down move,
// Enter chooses, Escape or a click elsewhere closes it.
Popup {
    id: root
    objectName: "posterMenu"

    // { value, label, icon } of each row; icon under assets/img.
    property var choices: []
    property int current: 0
    signal chosen(string value)

    // Opens with its top right corner at (x, y) of the parent.
    function popupAt(px, py) {
        root.current = 0
        root.x = px - root.width
        root.y = py
        root.open()
    }
    function choose(index) {
        if (index < 0 || index >= root.choices.length)
            return
        const value = root.choices[index].value
        root.close()
        root.chosen(value)
    }

    focus: true
    modal: false
    // Kept inside the window, 8 px from its edges.
    margins: Theme.space8
    padding: Theme.space6
    width: 200
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.color1C1C22
        radius: Theme.radius12
        border.color: Theme.white12
    }

    contentItem: Column {
        id: rows
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        focus: true
        Keys.onUpPressed: root.current = Math.max(0, root.current - 1)
        Keys.onDownPressed: root.current = Math.min(root.choices.length - 1, root.current + 1)
        Keys.onReturnPressed: root.choose(root.current)
        Keys.onEnterPressed: root.choose(root.current)
        Keys.onSpacePressed: root.choose(root.current)

        Repeater {
            model: root.choices
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "posterMenuRow"
                width: rows.width
                height: 40
                radius: Theme.radius8
                color: root.current === index ? Theme.white12 : "transparent"
                Accessible.role: Accessible.MenuItem
                Accessible.name: modelData.label
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space10
                    Image {
                        visible: (row.modelData.icon || "") !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 18
                        sourceSize: Qt.size(36, 36)
                        source: visible ? ZelmoraAssets.image(row.modelData.icon) : ""
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onEntered: root.current = row.index
                    onClicked: root.choose(row.index)
                }
            }
        }
    }
}
