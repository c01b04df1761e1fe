import QtQuick
import Zelmora.core

// Genre names as small pills, from the start (right) side.
Flow {
    id: root

    property var names: []

    visible: names.length > 0
    spacing: Theme.space6

    Repeater {
        model: root.names
        delegate: Rectangle {
            required property string modelData
            width: label.width + 20
            height: 26
            radius: Theme.radius13
            color: Qt.rgba(1, 1, 1, 0.1)
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Text {
                id: label
                objectName: "genreChipText"
                anchors.centerIn: parent
                // A name wider than the row is broken anywhere and cut to the pill's one line.
                width: Math.min(implicitWidth, Math.max(0, root.width - 20))
                text: parent.modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 1
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: Theme.fontSize12
            }
        }
    }
}
