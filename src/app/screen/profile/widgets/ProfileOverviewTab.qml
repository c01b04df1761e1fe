import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.profile

// The overview: six counters that lead to their pages, the subscription card with its ring and
// countdown, and the titles being watched.
Column {
    id: root
    objectName: "profileOverview"

    property var page: null
    property ProfileBloc bloc: null
    // Placeholders only while the summary may still come; without it the header says what failed.
    readonly property bool summaryLoading: !page || (page.isDashboardLoading && !page.isSummaryFailed)
    readonly property bool hasSummary: !!page && page.hasDashboard
    readonly property var dashboard: page ? page.dashboard : null

    spacing: Theme.space24

    // Counters.
    Grid {
        id: counters
        objectName: "profileCounters"
        visible: root.summaryLoading || root.hasSummary
        width: parent.width
        columns: width >= 1100 ? 6 : (width >= 800 ? 3 : 2)
        columnSpacing: Theme.space14
        rowSpacing: Theme.space14
        readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

        Repeater {
            model: root.summaryLoading ? 6 : 0
            delegate: Shimmer { objectName: "counterShimmer"; width: counters.cellWidth; height: 96; radius: Theme.radius14 }
        }

        Repeater {
            model: !root.hasSummary ? [] : [
                { label: "دیدمش رفت", count: root.dashboard.watchedCount, shelf: 2 },
                { label: "دارم می\u200cبینم", count: root.dashboard.watchingCount, shelf: 1 },
                { label: "می\u200cخوام ببینم", count: root.dashboard.notWatchedCount, shelf: 0 },
                { label: "علاقه\u200cمندی\u200cها", count: root.dashboard.favoritesCount, route: RoutePaths.watchlist },
                { label: "درخواست\u200cها", count: root.dashboard.requestsCount, route: RoutePaths.requests },
                { label: "لیست\u200cها", count: root.dashboard.listsCount, route: RoutePaths.userLists }
            ]
            delegate: Rectangle {
                required property var modelData
                objectName: "statCard"
                width: counters.cellWidth
                height: 96
                radius: Theme.radius14
                color: statArea.containsMouse ? Theme.color1A1A2C : Theme.panelColor
                border.width: activeFocus ? 2 : 1
                border.color: activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.06)

                Column {
                    anchors.centerIn: parent
                    spacing: Theme.space6
                    Text {
                        objectName: "statNumber"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: String(modelData.count)
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize24
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "statLabel"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: modelData.label
                        color: Theme.white70
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                }

                function open() {
                    if (modelData.route !== undefined)
                        Router.push(modelData.route)
                    else
                        Router.push(RoutePaths.watchStatusPosts, modelData.shelf)
                }
                MouseArea {
                    id: statArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.open()
                }
                activeFocusOnTab: true
                Keys.onSpacePressed: open()
                Keys.onReturnPressed: open()
                Keys.onEnterPressed: open()
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.onPressAction: open()
            }
        }
    }

    // Subscription card.
    Shimmer {
        objectName: "vipShimmer"
        visible: root.summaryLoading
        width: parent.width
        height: 120
        radius: Theme.radius16
    }

    Rectangle {
        id: vip
        objectName: "vipCard"
        visible: root.hasSummary
        width: parent.width
        height: 200
        radius: Theme.radius16
        color: Theme.panelColor
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)

        readonly property real used: root.dashboard ? root.dashboard.vipTimePercentage : 0
        readonly property var parts: ProfileView.countdown(root.dashboard ? root.dashboard.vipTime : 0)

        Item {
            id: ring
            anchors { left: parent.left; leftMargin: Theme.space28; verticalCenter: parent.verticalCenter }
            width: 140
            height: 140

            Canvas {
                id: ringCanvas
                objectName: "vipRing"
                anchors.fill: parent
                property real fraction: ProfileView.remainingFraction(vip.used)
                onFractionChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    const r = width / 2 - 7
                    ctx.reset()
                    ctx.lineWidth = 10
                    ctx.lineCap = "round"
                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.08)
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                    ctx.stroke()
                    if (fraction > 0) {
                        ctx.strokeStyle = Theme.blueColor
                        ctx.beginPath()
                        ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * fraction)
                        ctx.stroke()
                    }
                }
            }

            Column {
                anchors.centerIn: parent
                spacing: Theme.space2
                Text {
                    objectName: "vipPercent"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: ProfileView.remainingPercentText(vip.used)
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize26
                    font.weight: Font.Bold
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "زمان باقی\u200cمانده"
                    color: Theme.white60
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize12
                }
            }
        }

        Column {
            anchors { left: ring.right; leftMargin: Theme.space28; verticalCenter: parent.verticalCenter }
            spacing: Theme.space10

            Text {
                text: "اشتراک حرفه\u200cای ماهانه"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize18
                font.weight: Font.Bold
            }
            Text {
                objectName: "vipEndDate"
                text: "تاریخ انقضا: " + (root.dashboard && root.dashboard.vipEndDate !== "" ? root.dashboard.vipEndDate : "—")
                textFormat: Text.PlainText
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }
            Text {
                objectName: "vipDevices"
                text: ProfileView.devicesText(root.dashboard ? root.dashboard.devicesCount : 0)
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }

            // Minutes, hours, days in reading order: days stand leftmost.
            Row {
                spacing: Theme.space8
                Repeater {
                    model: [
                        { value: vip.parts[2], label: "دقیقه" },
                        { value: vip.parts[1], label: "ساعت" },
                        { value: vip.parts[0], label: "روز" }
                    ]
                    delegate: Row {
                        required property var modelData
                        required property int index
                        spacing: Theme.space8
                        Rectangle {
                            width: 58
                            height: 58
                            radius: Theme.radius10
                            color: Theme.fieldColor
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.08)
                            Column {
                                anchors.centerIn: parent
                                Text {
                                    objectName: "countdownValue"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: ProfileView.countdownText(modelData.value)
                                    color: "white"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.fontSize20
                                    font.weight: Font.Bold
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: modelData.label
                                    color: Theme.white60
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.fontSize11
                                }
                            }
                        }
                        Text {
                            visible: index < 2
                            anchors.verticalCenter: parent.verticalCenter
                            text: ":"
                            color: Theme.white60
                            font.pixelSize: Theme.fontSize20
                        }
                    }
                }
            }
        }

        ProfileButton {
            objectName: "vipRenew"
            anchors { right: parent.right; rightMargin: Theme.space24; verticalCenter: parent.verticalCenter }
            text: "تمدید اشتراک"
            onClicked: Router.go(RoutePaths.subscription)
        }
    }

    // Titles being watched.
    Item {
        width: parent.width
        height: 36
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "در حال تماشا"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize18
            font.weight: Font.Bold
        }
        FocusableButton {
            look: FocusableButton.Link
            label: "مشاهده همه"
            icon: ZelmoraAssets.image("arrow_left.svg")
            objectName: "watchingViewAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !!root.page && !root.page.isPlayStatusLoading
            onClicked: Router.push(RoutePaths.watchStatusPosts)
        }
    }

    Grid {
        id: watching
        objectName: "watchingGrid"
        width: parent.width
        columns: width >= 900 ? 4 : (width >= 600 ? 2 : 1)
        columnSpacing: Theme.space16
        rowSpacing: Theme.space16
        readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
        readonly property real cellHeight: cellWidth / 1.35
        readonly property bool loading: !root.page || root.page.isPlayStatusLoading

        Repeater {
            model: watching.loading ? 4 : 0
            delegate: WatchingCardShimmer { width: watching.cellWidth; height: watching.cellHeight; cornerColor: Theme.pageColor }
        }
        Repeater {
            model: watching.loading || !root.bloc ? null : root.bloc.playStatus
            delegate: WatchingCard {
                required property var model
                required property int index
                objectName: "watchingCard"
                visible: index < 4
                width: watching.cellWidth
                height: watching.cellHeight
                cornerColor: Theme.pageColor
                item: model.item
            }
        }
    }

    Rectangle {
        objectName: "watchingEmpty"
        visible: !!root.page && !root.page.isPlayStatusLoading && !!root.bloc && root.bloc.playStatus.count === 0
        width: parent.width
        height: 120
        radius: Theme.radius16
        color: Theme.panelColor
        Text {
            anchors.centerIn: parent
            text: "موردی در حال تماشا نیست"
            color: Theme.white60
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize15
        }
    }
}
