import QtQuick
import Zelmora.core

// The bulk actions as text tags. None asks for confirmation.
Flow {
    id: root
    objectName: "downloadBulkActions"
    property bool selectionMode: false
    property bool hasSelection: false
    signal toggleSelection()
    signal clearSelection()
    signal deleteSelected()
    signal deleteAll()
    spacing: 16

    component Tag: Text {
        id: tag
        property bool active: true
        signal tapped()
        opacity: active ? 1 : 0.4
        font.pixelSize: 14
        font.bold: true
        MouseArea {
            anchors.fill: parent
            enabled: tag.active
            cursorShape: tag.active ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: tag.tapped()
        }
    }

    Tag {
        objectName: "downloadSelectMany"
        text: "انتخاب چندین دانلود"
        color: root.selectionMode ? Theme.blueColor : "#CCFFFFFF"
        onTapped: root.toggleSelection()
    }
    Tag {
        objectName: "downloadClearSelection"
        visible: root.selectionMode
        text: "پاک کردن انتخاب شده ها"
        color: "#CCFFFFFF"
        onTapped: root.clearSelection()
    }
    Tag {
        objectName: "downloadDeleteSelected"
        visible: root.selectionMode
        active: root.hasSelection
        text: "حذف دانلود های انتخاب شده"
        color: Theme.redColor
        onTapped: root.deleteSelected()
    }
    Text {
        text: "."
        color: "#4DFFFFFF"
        font.pixelSize: 14
    }
    Tag {
        objectName: "downloadDeleteAll"
        text: "انتخاب همه و حذف دانلود ها"
        color: Theme.redColor
        onTapped: root.deleteAll()
    }
}
