import QtQuick

// Genre names as small pills, from the start (right) side.
Flow {
    id: root

    property var names: []

    visible: names.length > 0
    spacing: 6

    Repeater {
        model: root.names
        delegate: Rectangle {
            required property string modelData
            width: label.implicitWidth + 20
            height: 26
            radius: 13
            color: Qt.rgba(1, 1, 1, 0.1)
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Text {
                id: label
                anchors.centerIn: parent
                text: parent.modelData
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 12
            }
        }
    }
}
