import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The empty-list placeholder: a picture and the message, centred.
Column {
    id: root

    property string message
    property color textColor: Theme.white70
    // Longer messages wrap at this width.
    property real maxTextWidth: 480

    spacing: Theme.space16

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 150
        height: 150
        sourceSize: Qt.size(150, 150)
        source: ZelmoraAssets.image("download_empty_smiley.svg")
    }

    Text {
        id: label
        objectName: "emptyStateMessage"
        width: Math.min(metrics.advanceWidth + 2, root.maxTextWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.message
        // Server or user text: never read as markup.
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: root.textColor
        font.family: "vazir"
        font.pixelSize: Theme.fontSize20

        TextMetrics {
            id: metrics
            font: label.font
            text: root.message
        }
    }
}
