import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A titled card: its content under the title, and an optional text button at the end of the title row.
Rectangle {
    id: card

    property string title: ""
    property string actionText: ""
    property color actionColor: Theme.blueColor
    default property alias content: body.data

    signal actionClicked()

    implicitHeight: column.implicitHeight + 40
    radius: Theme.radius16
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space20 }
        spacing: Theme.space14

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, action.visible ? action.implicitHeight : 0)

            Text {
                id: titleText
                anchors.left: parent.left
                anchors.right: action.visible ? action.left : parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize17
                font.weight: Font.Bold
            }

            TextButton {
                id: action
                objectName: "cardAction"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.actionText !== ""
                label: card.actionText
                font.pixelSize: Theme.fontSize14
                textColor: card.actionColor
                onClicked: card.actionClicked()
            }
        }

        Column {
            id: body
            width: parent.width
            spacing: Theme.space12
        }
    }
}
