import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.notifications

// The user's messages from the service, page by page.
Rectangle {
    id: root
    objectName: "notificationsScreen"

    property RoutePage routePage
    readonly property NotificationsBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Text {
        id: heading
        objectName: "notificationsHeading"
        anchors { top: parent.top; topMargin: Theme.space16; left: parent.left; right: parent.right; leftMargin: Theme.space48; rightMargin: Theme.space48 }
        text: "اعلان‌ها"
        horizontalAlignment: Text.AlignLeft
        color: "white"
        font.family: "dana"
        font.pixelSize: Theme.fontSize22
        font.weight: Font.Bold
    }

    Item {
        id: body
        anchors { top: heading.bottom; topMargin: Theme.space16; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: Theme.space48; rightMargin: Theme.space48 }

        LoadingWidget {
            anchors.centerIn: parent
            showText: true
            visible: !root.page || root.page.isInitial || root.page.isLoading
        }

        Column {
            objectName: "notificationsError"
            anchors.centerIn: parent
            spacing: Theme.space12
            visible: !!root.page && root.page.isError

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, body.width)
                text: root.page ? root.page.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize16
            }

            TextButton {
                objectName: "notificationsRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "تلاش مجدد"
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                onClicked: root.bloc.load()
            }
        }

        ZelmoraEmptyState {
            anchors.centerIn: parent
            message: "اعلانی برای نمایش وجود ندارد"
            visible: !!root.page && root.page.isSuccess && list.count === 0
        }

        ListView {
            id: list
            objectName: "notificationsList"
            anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
            width: Math.min(800, body.width)
            visible: !!root.page && (root.page.isLoadingMore || (root.page.isSuccess && count > 0))
            clip: true
            spacing: Theme.space12
            boundsBehavior: Flickable.StopAtBounds
            model: root.bloc ? root.bloc.items : null
            ScrollBar.vertical: ScrollBar {}

            delegate: NotificationCard {
                required property notification item
                width: ListView.view.width
                notice: item
                timeText: root.bloc ? root.bloc.formatDiffTime(item.diffTime) : ""
            }

            footer: Item {
                width: list.width
                height: root.page && root.page.isLoadingMore ? 28 + 24 + 24 : 48

                BusyIndicator {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    visible: !!root.page && root.page.isLoadingMore
                    running: visible
                    palette.dark: "white"
                }
            }
        }

        LoadMoreTrigger {
            flickable: list
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.OnScroll
        }
    }
}
