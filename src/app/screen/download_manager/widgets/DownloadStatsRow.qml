import QtQuick
import QtQuick.Layouts
import Zelmora.core

// Five equal cards: a large number over its label.
RowLayout {
    id: root
    objectName: "downloadStatsRow"
    property var counts: null
    spacing: Theme.space12

    Repeater {
        model: [
            { label: "فعال", key: "activeCount" },
            { label: "تکمیل", key: "completedCount" },
            { label: "متوقف", key: "pausedCount" },
            { label: "خطا", key: "errorCount" },
            { label: "همه", key: "allCount" }
        ]
        delegate: Rectangle {
            required property var modelData
            objectName: "downloadStat_" + modelData.key
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 88
            radius: Theme.radius16
            color: Theme.white8
            border.width: 1
            border.color: Theme.white10
            Column {
                anchors.centerIn: parent
                spacing: Theme.space4
                Text {
                    objectName: "statValue"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.counts ? String(root.counts[modelData.key]) : "0"
                    color: "white"
                    font.pixelSize: Theme.fontSize28
                    font.bold: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.label
                    color: Theme.white60
                    font.pixelSize: Theme.fontSize13
                }
            }
        }
    }
}
