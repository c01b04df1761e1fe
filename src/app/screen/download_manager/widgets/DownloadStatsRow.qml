import QtQuick
import QtQuick.Layouts

// Five equal cards: a large number over its label.
RowLayout {
    id: root
    objectName: "downloadStatsRow"
    property var counts: null
    spacing: 12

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
            radius: 16
            color: "#14FFFFFF"
            border.width: 1
            border.color: "#1AFFFFFF"
            Column {
                anchors.centerIn: parent
                spacing: 4
                Text {
                    objectName: "statValue"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.counts ? String(root.counts[modelData.key]) : "0"
                    color: "white"
                    font.pixelSize: 28
                    font.bold: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.label
                    color: "#99FFFFFF"
                    font.pixelSize: 13
                }
            }
        }
    }
}
