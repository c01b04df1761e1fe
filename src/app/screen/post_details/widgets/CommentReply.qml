import QtQuick
import Zelmora.core

// A reply inside its comment's card: an inset box marked by a bar on its right edge; its text is
// always shown, whatever its spoiler flag says.
Rectangle {
    id: root
    objectName: "commentReply"
    property comment reply

    implicitHeight: replyColumn.implicitHeight + 24
    radius: Theme.radius12
    color: Theme.white4

    Rectangle {
        objectName: "replyBar"
        LayoutMirroring.enabled: false
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: Theme.space8
        anchors.bottomMargin: Theme.space8
        width: 4
        radius: Theme.radius2
        color: Theme.blueColor
    }

    Column {
        id: replyColumn
        x: 16
        y: 12
        width: parent.width - 32
        spacing: Theme.space8
        CommentHeader {
            width: parent.width
            author: root.reply.author
            date: root.reply.convertedCreatedAt
        }
        Text {
            objectName: "replyContent"
            width: parent.width
            text: root.reply.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
            lineHeight: 1.4
            color: Theme.white85
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
    }
}
