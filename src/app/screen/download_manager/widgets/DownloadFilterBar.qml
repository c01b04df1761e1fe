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
    spacing: Theme.space8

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
            color: current ? Theme.blueColor : (pill.hovered ? Theme.white12 : Theme.white7)
            border.width: current ? 0 : 1
            border.color: Theme.white12
            Text {
                anchors.centerIn: parent
                text: modelData
                color: current ? "white" : Theme.white70
                font.pixelSize: Theme.fontSize14
                font.bold: current
            }
        }
    }
}
