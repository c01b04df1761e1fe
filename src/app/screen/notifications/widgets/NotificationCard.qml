import QtQuick
import Zelmora.core

// One message: its title (with a "new" badge while unread), its text and how long ago it came.
Rectangle {
    id: card

    property notification notice
    // How long ago it came, as the bloc words it.
    property string timeText

    implicitHeight: column.implicitHeight + 40
    radius: Theme.radius12
    color: Theme.panelColor
    border.width: 1
    border.color: card.notice.isNew ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.45)
                                    : Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space20 }
        spacing: Theme.space10

        Row {
            width: parent.width
            spacing: Theme.space8

            Text {
                objectName: "noticeTitle"
                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 8 : 0))
                text: card.notice.title.length > 0 ? card.notice.title : "اعلان"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize16
                font.weight: Font.Bold
            }

            Rectangle {
                id: badge
                objectName: "noticeNewBadge"
                visible: card.notice.isNew
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 14
                height: badgeText.implicitHeight + 4
                radius: height / 2
                color: Theme.blueColor

                Text {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "جدید"
                    color: "white"
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize11
                    font.weight: Font.Medium
                }
            }
        }

        Text {
            objectName: "noticeContent"
            width: parent.width
            visible: card.notice.content.length > 0
            text: card.notice.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.white85
            font.family: "dana"
            font.pixelSize: Theme.fontSize14
            lineHeight: 1.4
        }

        Text {
            objectName: "noticeTime"
            width: parent.width
            text: card.timeText
            // The far end from the title, whatever the mirroring.
            horizontalAlignment: Text.AlignRight
            color: Theme.white50
            font.family: "dana"
            font.pixelSize: Theme.fontSize12
        }
    }
}
