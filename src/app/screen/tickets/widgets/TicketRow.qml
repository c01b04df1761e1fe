import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.tickets

// One ticket: its date, its status pill and its title with "#id".
FocusableButton {
    id: row
    objectName: "ticketRow"

    property ticket entry
    property ticketStatusStyle pill
    readonly property string shownTitle: entry.hasTitle && entry.title.trim().length > 0 ? entry.title.trim() : "بدون عنوان"

    accessibleName: shownTitle
    radius: Theme.radius10

    implicitHeight: 52
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius10
        color: row.hovered ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(1, 1, 1, 0.02)
    }

    Text {
        objectName: "ticketDate"
        x: 0; width: 120
        anchors.verticalCenter: parent.verticalCenter
        text: row.entry.createdAt
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Theme.white60
        font.family: "dana"
        font.pixelSize: Theme.fontSize13
    }

    Item {
        x: 120; width: 130; height: parent.height

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(statusText.implicitWidth + 20, parent.width - 8)
            height: statusText.implicitHeight + 8
            radius: height / 2
            color: row.pill.fillColor
            border.width: 1
            border.color: row.pill.borderColor

            Text {
                id: statusText
                objectName: "ticketStatus"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.parent.width - 28)
                text: row.pill.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: row.pill.textColor
                font.family: "dana"
                font.pixelSize: Theme.fontSize12
            }
        }
    }

    Row {
        x: 262; width: parent.width - 262 - 12
        anchors.verticalCenter: parent.verticalCenter
        layoutDirection: Qt.RightToLeft
        spacing: Theme.space6

        Text {
            objectName: "ticketId"
            text: "#" + row.entry.id
            color: Theme.white40
            font.family: "dana"
            font.pixelSize: Theme.fontSize13
        }
        Text {
            objectName: "ticketRowTitle"
            width: Math.min(implicitWidth, parent.width - 80)
            text: row.shownTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignRight
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
        }
    }
}
