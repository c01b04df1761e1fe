import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.requests

// The user's earlier requests: date, status and title of each, laid out left to right whatever the
// text direction.
Rectangle {
    id: card
    objectName: "requestsListCard"

    property RequestsBloc bloc

    signal openPost(post post)

    implicitHeight: body.implicitHeight + 48
    radius: Theme.radius16
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
        spacing: Theme.space16

        Text {
            width: parent.width
            text: "لیست درخواست‌ها"
            horizontalAlignment: Text.AlignLeft
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize18
            font.weight: Font.Bold
        }

        ZelmoraEmptyState {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: rows.count === 0
            message: "هنوز درخواستی ثبت نشده است"
        }

        // The columns, physically: date at the left, status next to it, the title taking the rest.
        Item {
            objectName: "requestsHeaderRow"
            width: parent.width
            height: 24
            visible: rows.count > 0
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Text {
                x: 0; width: 100
                text: "تاریخ"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
            Text {
                x: 100; width: 120
                text: "وضعیت"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
            Text {
                x: 232; width: parent.width - 232
                text: "عنوان"
                horizontalAlignment: Text.AlignRight
                color: Theme.white40
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
        }

        ListView {
            id: rows
            objectName: "requestsList"
            width: parent.width
            height: contentHeight
            interactive: false
            spacing: Theme.space12
            model: card.bloc ? card.bloc.items : null

            delegate: RequestRow {
                required property request item
                width: ListView.view.width
                entry: item
                pill: card.bloc.statusStyle(item.status)
                onViewClicked: card.openPost(card.bloc.linkedPost(item))
            }
        }
    }
}
