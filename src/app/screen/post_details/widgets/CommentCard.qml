import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// One top-level comment: header, body (behind a spoiler cover until clicked), vote counts and the
// number of replies, then the replies.
Rectangle {
    id: root
    objectName: "commentCard"
    property commentThread thread
    readonly property comment entry: thread.comment
    // The cover, once lifted, stays lifted as long as this card lives.
    property bool revealed: false
    readonly property bool covered: root.entry.hasSpoil && !root.revealed

    implicitHeight: cardColumn.implicitHeight + 32
    radius: Theme.radius16
    color: Theme.color121218
    border.width: 1
    border.color: Theme.white10

    Column {
        id: cardColumn
        x: 16
        y: 16
        width: parent.width - 32
        spacing: Theme.space12

        CommentHeader {
            width: parent.width
            author: root.entry.author
            date: root.entry.convertedCreatedAt
        }

        Text {
            objectName: "commentContent"
            width: parent.width
            visible: !root.covered
            text: root.entry.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
            lineHeight: 1.4
            color: Theme.white90
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }

        FocusableButton {
            objectName: "spoilerCover"
            width: parent.width
            height: 96
            visible: root.covered
            radius: Theme.radius12
            color: Theme.white5
            border.width: 1
            border.color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.3)
            accessibleName: "این نظر شامل اسپویلر است"
            onClicked: root.revealed = true

            Column {
                anchors.centerIn: parent
                spacing: Theme.space6
                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24; height: 24
                    sourceSize: Qt.size(48, 48)
                    source: "image://tinted/" + Theme.blueColor.toString() + "/baseline_visibility_off_24.svg"
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "این نظر شامل اسپویلر است"
                    textFormat: Text.PlainText
                    color: Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize14
                    font.bold: true
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "برای مشاهده ضربه بزنید"
                    textFormat: Text.PlainText
                    color: Theme.white60
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize12
                }
            }
        }

        Item {
            width: parent.width
            height: 30
            Row {
                anchors.left: parent.left
                spacing: Theme.space8
                VoteActionButton {
                    objectName: "commentLikes"
                    icon: "comment_like_outline.svg"
                    count: root.entry.likeInfo.likes
                    highlighted: root.thread.likeHighlighted
                }
                VoteActionButton {
                    objectName: "commentDislikes"
                    icon: "comment_dislike_outline.svg"
                    count: root.entry.likeInfo.dislikes
                    highlighted: false
                }
            }
            Text {
                objectName: "replyCount"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.thread.replyCount + " پاسخ"
                textFormat: Text.PlainText
                color: Theme.blueColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
        }

        Repeater {
            model: root.thread.replies
            delegate: CommentReply {
                required property comment modelData
                width: cardColumn.width
                reply: modelData
            }
        }
    }
}
