import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.top250

// The 250 best films or series as a grid of wide ranked cards.
Rectangle {
    id: root
    objectName: "top250Screen"

    property RoutePage routePage
    readonly property Top250Bloc bloc: routePage ? routePage.bloc() : null
    readonly property var ranking: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Text {
        id: heading
        objectName: "top250Heading"
        y: 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.bloc && root.bloc.series ? "۲۵۰ سریال برتر" : "۲۵۰ فیلم برتر"
        color: "white"
        font.pixelSize: Theme.fontSize26
        font.bold: true
    }

    Item {
        id: body
        anchors.top: heading.bottom
        anchors.topMargin: Theme.space32
        anchors.right: parent.right
        anchors.left: parent.left
        anchors.bottom: parent.bottom

        readonly property int columns: Top250Layout.columns(width)
        readonly property real cellWidth: (width - 64 + 14) / columns

        GridView {
            id: shimmer
            objectName: "top250Shimmer"
            anchors.fill: parent
            anchors.rightMargin: Theme.space32
            anchors.leftMargin: Theme.space32 - Theme.space14
            visible: !root.ranking || root.ranking.isInitial || root.ranking.isLoading
            interactive: false
            cellWidth: body.cellWidth
            cellHeight: 176 + 14
            model: visible ? 4 * body.columns : 0
            delegate: Item {
                width: body.cellWidth
                height: 176 + 14
                Shimmer {
                    width: parent.width - 14
                    height: 176
                    radius: Theme.radius24
                }
            }
        }

        Column {
            objectName: "top250Error"
            anchors.centerIn: parent
            visible: root.ranking && root.ranking.isError
            spacing: Theme.space12
            Text {
                objectName: "top250ErrorText"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, root.width - 64)
                text: root.ranking ? root.ranking.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: Theme.fontSize15
            }
            TextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                label: "تلاش مجدد"
                onClicked: root.bloc.load()
            }
        }

        Text {
            objectName: "top250Empty"
            anchors.centerIn: parent
            visible: root.ranking && root.ranking.isSuccess && root.bloc.items.count === 0
            text: "موردی یافت نشد"
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: Theme.fontSize16
        }

        GridView {
            id: grid
            objectName: "top250Grid"
            anchors.fill: parent
            anchors.rightMargin: Theme.space32
            anchors.leftMargin: Theme.space32 - Theme.space14
            visible: root.ranking && root.ranking.isSuccess && root.bloc.items.count > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: body.cellWidth
            cellHeight: 176 + 14
            model: root.bloc ? root.bloc.items : null
            footer: Item { width: 1; height: 48 }
            delegate: Item {
                required property var model
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight
                Top250Card {
                    width: parent.width - 14
                    height: 176
                    post: parent.model.item
                    rank: parent.index + 1
                    // A card reached with Tab is scrolled into the grid's view.
                    onActiveFocusChanged: if (activeFocus) grid.positionViewAtIndex(parent.index, GridView.Contain)
                }
            }
        }
    }
}
