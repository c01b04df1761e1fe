import QtQuick
import Zelmora.core

// One reply: support's at the left edge, the customer's at the right, whatever the layout direction;
// the lower corner on the bubble's own side is square.
Item {
    id: row
    objectName: "messageBubble"

    property ticketReply reply
    property string author
    property string time
    readonly property bool fromSupport: reply.isFromSupport
    readonly property real bubbleWidth: Math.min(520, Math.max(240, width * 0.62))

    implicitHeight: bubble.height
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Item {
        id: bubble
        objectName: row.fromSupport ? "supportBubble" : "customerBubble"
        x: row.fromSupport ? 0 : row.width - width
        width: Math.min(row.bubbleWidth, Math.max(160, lines.implicitWidth + 32))
        height: lines.implicitHeight + 24

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius14
            gradient: Gradient {
                GradientStop { position: 0; color: row.fromSupport ? Theme.color1C1C2E : Theme.color075985 }
                GradientStop { position: 1; color: row.fromSupport ? Theme.color1C1C2E : Theme.panelColor }
            }
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.06)
        }
        // The square corner: bottom left for support, bottom right for the customer.
        Rectangle {
            width: 14
            height: 14
            x: row.fromSupport ? 0 : parent.width - width
            y: parent.height - height
            color: row.fromSupport ? Theme.color1C1C2E : Theme.panelColor
        }

        Column {
            id: lines
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space12; leftMargin: Theme.space16; rightMargin: Theme.space16 }
            spacing: Theme.space6

            Text {
                objectName: "bubbleAuthor"
                width: parent.width
                text: row.author
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                color: row.fromSupport ? Theme.successColor : Theme.color7DD3FC
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
                font.weight: Font.Bold
            }
            Text {
                objectName: "bubbleContent"
                width: row.bubbleWidth - 32
                text: row.reply.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
            }
            Text {
                objectName: "bubbleTime"
                width: parent.width
                text: row.time
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.white50
                font.family: "dana"
                font.pixelSize: Theme.fontSize12
            }
        }
    }
}
