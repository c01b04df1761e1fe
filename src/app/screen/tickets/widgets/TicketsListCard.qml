import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.tickets

// The customer's tickets or reports: two tabs, then date, status and title of each, laid out left
// to right whatever the text direction.
Rectangle {
    id: card
    objectName: "ticketsListCard"

    property TicketsBloc bloc
    property var page
    readonly property int listType: page ? page.listType : 0
    readonly property bool listLoading: !!page && page.isListLoading

    signal open(int id, string kind)

    implicitHeight: body.implicitHeight + 48
    radius: Theme.radius16
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
        spacing: Theme.space16

        Row {
            objectName: "ticketsTabs"
            spacing: Theme.space10

            Repeater {
                model: ["تیکت های من", "گزارش های من"]
                delegate: FocusableButton {
                    required property string modelData
                    required property int index
                    accessibleName: modelData
                    onClicked: card.bloc.selectListType(index)
                    objectName: index === 0 ? "ticketsTabTickets" : "ticketsTabReports"
                    readonly property bool chosen: card.listType === index
                    width: tabText.implicitWidth + 32
                    height: 38
                    radius: Theme.radius10
                    color: chosen ? Theme.blueColor : Theme.color1A1A2C
                    border.width: 1
                    border.color: chosen ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)

                    Text {
                        id: tabText
                        anchors.centerIn: parent
                        text: modelData
                        color: parent.chosen ? "white" : Theme.white70
                        font.family: "dana"
                        font.pixelSize: Theme.fontSize14
                        font.weight: parent.chosen ? Font.Bold : Font.Normal
                    }
                }
            }
        }

        LoadingWidget {
            anchors.horizontalCenter: parent.horizontalCenter
            showText: true
            visible: card.listLoading
        }

        Text {
            objectName: "ticketsEmpty"
            width: parent.width
            visible: !card.listLoading && rows.count === 0
            text: card.listType === 0 ? "هنوز تیکتی ثبت نکرده‌اید." : "هنوز گزارشی ثبت نکرده‌اید."
            horizontalAlignment: Text.AlignHCenter
            color: Theme.white70
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            topPadding: Theme.space12
            bottomPadding: Theme.space12
        }

        // The columns, physically: date at the left, status next to it, the title taking the rest.
        Item {
            objectName: "ticketsHeaderRow"
            width: parent.width
            height: 24
            visible: !card.listLoading && rows.count > 0
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Text {
                x: 0; width: 120
                text: "تاریخ ثبت"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
            Text {
                x: 120; width: 130
                text: "وضعیت"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
            Text {
                x: 262; width: parent.width - 262 - 12
                text: card.listType === 0 ? "موضوع تیکت / شماره" : "موضوع گزارش / شماره"
                horizontalAlignment: Text.AlignRight
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
        }

        ListView {
            id: rows
            objectName: "ticketsList"
            width: parent.width
            height: contentHeight
            visible: !card.listLoading
            interactive: false
            spacing: Theme.space10
            model: card.bloc ? card.bloc.tickets : null

            delegate: TicketRow {
                required property ticket item
                width: ListView.view.width
                entry: item
                pill: card.bloc.statusStyle(item.statusName)
                onClicked: card.open(item.id, card.bloc.listTypeName(card.listType))
            }
        }
    }
}
