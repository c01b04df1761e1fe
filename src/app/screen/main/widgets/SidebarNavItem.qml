import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// One sidebar entry: icon and label in a row, tinted blue when selected. Named by its label for
// assistive technology, also while the label is folded away.
FocusableButton {
    id: root

    property var item: ({})
    property real labelOpacity: 0
    property bool selected: false

    readonly property color tint: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.7)

    objectName: "sidebarItem:" + (item.route || "")
    height: 46
    radius: Theme.radius12
    clip: true
    color: root.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    accessibleName: item.label || ""
    // The item clips its label: the ring stays inside.
    focusRing.anchors.margins: Theme.space1

    Row {
        x: 8
        y: 8
        spacing: Theme.space10

        Image {
            width: 30
            height: 30
            sourceSize: Qt.size(60, 60)
            source: root.item.route
                    ? "image://tinted/" + (root.selected ? Theme.blueColor.toString() : Theme.white.toString()) + "/" + root.item.iconPath
                    : ""
            opacity: root.selected ? 1 : 0.7
        }
        Text {
            objectName: "sidebarLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: root.item.label || ""
            textFormat: Text.PlainText
            color: root.tint
            font.pixelSize: Theme.fontSize18
            font.bold: root.selected
            font.letterSpacing: -0.18
            wrapMode: Text.NoWrap
            opacity: root.labelOpacity
            visible: opacity > 0
        }
    }
}
