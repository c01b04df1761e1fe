import QtQuick
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets

// Five equal pills, one per status group; the current one is filled with the accent colour.
RowLayout {
    id: root
    objectName: "downloadFilterBar"
    property int filter: 0
    signal chosen(int filter)
    spacing: 8

    Repeater {
        model: ["همه", "فعال", "تکمیل", "متوقف", "خطا"]
        delegate: FocusableButton {
            id: pill
            required property int index
            required property string modelData
            readonly property bool current: root.filter === index
            objectName: "downloadFilter" + index
            accessibleName: modelData
            onClicked: root.chosen(index)
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 40
            radius: height / 2
            color: current ? Theme.blueColor : (pill.hovered ? "#1FFFFFFF" : "#12FFFFFF")
            border.width: current ? 0 : 1
            border.color: "#1FFFFFFF"
            Text {
                anchors.centerIn: parent
                text: modelData
                color: current ? "white" : "#B3FFFFFF"
                font.pixelSize: 14
                font.bold: current
            }
        }
    }
}
