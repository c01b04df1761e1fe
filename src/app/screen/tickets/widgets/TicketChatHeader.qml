import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The way back to the support page, the ticket's title and its status chip.
Item {
    id: header
    objectName: "ticketChatHeader"

    property string ticketTitle
    // A ticketStatusStyle, or null before the ticket is known.
    property var chip

    signal back()

    height: 72

    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }

    FocusableButton {
        objectName: "ticketBackButton"
        anchors.fill: backLink
        anchors.margins: -Theme.space4
        radius: Theme.radius6
        accessibleName: "بازگشت به پشتیبانی"
        onClicked: header.back()
    }

    Row {
        id: backLink
        objectName: "ticketBackLink"
        anchors { right: parent.right; rightMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        spacing: Theme.space6

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize: Qt.size(16, 16)
            source: ZelmoraAssets.image("arrow_left.svg")
            // Back points the other way, right to left.
            mirror: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "بازگشت به پشتیبانی"
            color: Theme.blueColor
            font.family: "dana"
            font.pixelSize: Theme.fontSize14
        }
    }

    Row {
        anchors { right: parent.right; rightMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        layoutDirection: Qt.RightToLeft
        LayoutMirroring.enabled: false
        spacing: Theme.space12

        Text {
            objectName: "ticketHeaderTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, header.width - backLink.width - 220)
            text: header.ticketTitle.trim().length > 0 ? header.ticketTitle.trim() : "بدون عنوان"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize18
            font.weight: Font.Bold
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: chipText.implicitWidth + 20
            height: chipText.implicitHeight + 8
            radius: height / 2
            color: header.chip ? header.chip.fillColor : "transparent"
            border.width: 1
            border.color: header.chip ? header.chip.borderColor : "transparent"

            Text {
                id: chipText
                objectName: "ticketStatusChip"
                anchors.centerIn: parent
                text: header.chip ? header.chip.label : ""
                textFormat: Text.PlainText
                color: header.chip ? header.chip.textColor : "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize12
            }
        }
    }
}
