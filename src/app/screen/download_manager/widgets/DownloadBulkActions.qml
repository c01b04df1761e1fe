import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The bulk actions as text tags. The page asks before the two deletions.
Flow {
    id: root
    objectName: "downloadBulkActions"
    property bool selectionMode: false
    property bool hasSelection: false
    signal toggleSelection()
    signal clearSelection()
    signal deleteSelected()
    signal deleteAll()
    spacing: Theme.space16

    component Tag: FocusableButton {
        id: tag
        property bool active: true
        property alias text: label.text
        property color textColor
        signal tapped()
        width: label.implicitWidth
        height: label.implicitHeight
        radius: Theme.radius4
        enabled: active
        opacity: active ? 1 : 0.4
        accessibleName: text
        onClicked: tag.tapped()
        Text {
            id: label
            color: tag.textColor
            font.pixelSize: Theme.fontSize14
            font.bold: true
        }
    }

    Tag {
        objectName: "downloadSelectMany"
        text: "انتخاب چندین دانلود"
        textColor: root.selectionMode ? Theme.blueColor : Theme.white80
        onTapped: root.toggleSelection()
    }
    Tag {
        objectName: "downloadClearSelection"
        visible: root.selectionMode
        text: "پاک کردن انتخاب شده ها"
        textColor: Theme.white80
        onTapped: root.clearSelection()
    }
    Tag {
        objectName: "downloadDeleteSelected"
        visible: root.selectionMode
        active: root.hasSelection
        text: "حذف دانلود های انتخاب شده"
        textColor: Theme.redColor
        onTapped: root.deleteSelected()
    }
    Text {
        text: "."
        color: Theme.white30
        font.pixelSize: Theme.fontSize14
    }
    Tag {
        objectName: "downloadDeleteAll"
        text: "انتخاب همه و حذف دانلود ها"
        textColor: Theme.redColor
        onTapped: root.deleteAll()
    }
}
