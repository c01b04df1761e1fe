import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.requests

// One earlier request: its date, its status pill, its title with "#id", the service's note and, for
// an approved request that names a title, the way to that title.
Item {
    id: row
    objectName: "requestRow"

    property request entry
    property requestStatusStyle pill

    signal viewClicked()

    readonly property string shownTitle: entry.title.trim().length > 0 ? entry.title.trim() : "بدون عنوان"
    readonly property string note: entry.message.trim()

    implicitHeight: Math.max(details.implicitHeight, 32) + 16
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius10
        color: Qt.rgba(1, 1, 1, 0.02)
    }

    Text {
        objectName: "requestDate"
        x: 0; width: 100
        anchors.verticalCenter: parent.verticalCenter
        text: row.entry.createdAt
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        color: Theme.white60
        font.family: "dana"
        font.pixelSize: Theme.fontSize13
    }

    Item {
        x: 100; width: 120; height: parent.height

        Rectangle {
            objectName: "requestStatus"
            anchors.centerIn: parent
            width: Math.min(statusText.implicitWidth + 20, parent.width - 8)
            height: statusText.implicitHeight + 8
            radius: height / 2
            color: row.pill.fillColor
            border.width: 1
            border.color: row.pill.borderColor

            Text {
                id: statusText
                objectName: "requestStatusText"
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

    Column {
        id: details
        x: 232; width: parent.width - 232 - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space4

        Row {
            anchors.right: parent.right
            spacing: Theme.space6
            layoutDirection: Qt.RightToLeft

            Text {
                objectName: "requestId"
                text: "#" + row.entry.id
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
            Text {
                objectName: "requestTitle"
                width: Math.min(implicitWidth, details.width - 60)
                text: row.shownTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignRight
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                font.weight: Font.Medium
            }
        }

        Text {
            objectName: "requestNote"
            width: parent.width
            visible: row.note.length > 0
            text: row.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            color: Theme.white70
            font.family: "dana"
            font.pixelSize: Theme.fontSize13
        }

        FocusableButton {
            objectName: "requestView"
            accessibleName: viewText.text
            onClicked: row.viewClicked()
            anchors.right: parent.right
            visible: row.entry.isSubmitted && row.entry.hasLinkedPost
            width: viewText.implicitWidth + 24
            height: 30
            radius: Theme.radius8
            color: "transparent"
            border.width: 1
            border.color: Theme.blueColor

            Text {
                id: viewText
                anchors.centerIn: parent
                text: "دیدن فیلم"
                color: Theme.blueColor
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
        }
    }
}
