import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The active filters as pills, each with a close mark; a tap (or Enter or Space while it has the
// keyboard) removes that filter.
Flow {
    id: root

    property var chips: []
    signal removed(int key)

    visible: chips.length > 0
    spacing: Theme.space8

    Repeater {
        model: root.chips
        delegate: FocusableButton {
            required property var modelData
            objectName: "searchChip:" + modelData.key
            accessibleName: modelData.label
            onClicked: root.removed(modelData.key)
            width: chipRow.implicitWidth + 24
            height: 34
            radius: Theme.radius17
            color: Qt.rgba(1, 1, 1, 0.08)
            border.color: Qt.rgba(1, 1, 1, 0.16)
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: Theme.space6
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    sourceSize: Qt.size(28, 28)
                    source: ZelmoraAssets.image("close.svg")
                }
                Text {
                    objectName: "searchChipLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.parent.modelData.label
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: Theme.fontSize13
                }
            }
        }
    }
}
