import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.download_manager

// One download: poster, title with its delete chip, progress bar, status and progress texts, speed
// and time left, and the actions of its status. In selection mode a tap anywhere selects it.
Rectangle {
    id: tile

    property string taskId
    property string title
    property int postId: 0
    property string posterUrl
    property int status: 0
    // DownloadTaskProblem: none 0, damaged path 1, file missing 2, disk full 3.
    property int problem: 0
    property var receivedBytes: 0
    property var totalBytes: 0
    property double speedBytesPerSec: 0
    property double progress: 0
    property int progressPercent: 0
    property var remainingSeconds: -1
    property bool selected: false
    property string sizeLabel

    property bool selectionMode: false
    signal playRequested(string id)
    signal revealRequested(string id)
    signal pauseRequested(string id)
    signal resumeRequested(string id)
    signal retryRequested(string id)
    signal deleteRequested(string id)
    signal selectionToggled(string id)
    signal titleRequested(int postId, string title, string posterUrl)

    // DownloadTaskStatus: queued 0, active 1, paused 2, completed 3, error 4.
    readonly property bool isRunning: status === 0 || status === 1
    readonly property bool isPaused: status === 2
    readonly property bool isDone: status === 3
    readonly property bool isFailed: status === 4
    readonly property bool isDamaged: problem === 1
    readonly property bool hasFile: isDone && problem === 0
    readonly property color barColor: isFailed ? Theme.dangerColor : (isPaused ? Theme.warningColor : Theme.blueColor)
    readonly property string rateLine: DownloadFormat.rateLine(status, speedBytesPerSec, remainingSeconds)

    objectName: "downloadTile"
    implicitHeight: 132
    radius: Theme.radius20
    color: selectionMode && selected ? Theme.color1E2A33 : Theme.white6
    border.width: 1
    border.color: selectionMode && selected ? Theme.color8029B6F6 : Theme.white8

    // In selection mode the whole tile selects; outside it a tap on the tile does nothing.
    FocusableButton {
        objectName: "downloadTileSelect"
        anchors.fill: parent
        radius: tile.radius
        enabled: tile.selectionMode
        accessibleName: tile.title
        onClicked: tile.selectionToggled(tile.taskId)
    }

    Row {
        anchors.fill: parent
        anchors.margins: Theme.space12
        spacing: Theme.space14

        Rectangle {
            id: poster
            objectName: "downloadPoster"
            width: 72
            height: parent.height
            radius: Theme.radius12
            color: Theme.color1C1C24
            clip: true
            Image {
                id: posterImage
                anchors.fill: parent
                source: tile.posterUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: posterImage.status === Image.Ready
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.black50
                visible: tile.selectionMode
            }
            Image {
                objectName: "downloadCheck"
                anchors.centerIn: parent
                width: 28
                height: 28
                sourceSize: Qt.size(28, 28)
                source: ZelmoraAssets.image("ic_check.svg")
                visible: tile.selectionMode && tile.selected
            }
            FocusableButton {
                objectName: "downloadPoster"
                anchors.fill: parent
                radius: Theme.radius8
                enabled: !tile.selectionMode && tile.postId >= 1
                accessibleName: tile.title
                onClicked: tile.titleRequested(tile.postId, tile.title, tile.posterUrl)
            }
        }

        // The dashed divider.
        Column {
            height: parent.height
            spacing: Theme.space4
            Repeater {
                model: Math.floor(parent.height / 10)
                Rectangle { width: 1; height: 6; color: Theme.white20 }
            }
        }

        Column {
            id: main
            width: parent.width - poster.width - actions.width - 1 - 3 * 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space10

            Item {
                width: parent.width
                height: Math.max(titleText.height, chip.height)
                Text {
                    id: titleText
                    objectName: "downloadTitle"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - chip.width - 12)
                    text: tile.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: "white"
                    font.pixelSize: Theme.fontSize16
                    font.bold: true
                }
                FocusableButton {
                    id: chip
                    objectName: "downloadDeleteChip"
                    accessibleName: chipText.text
                    onClicked: tile.deleteRequested(tile.taskId)
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 20
                    height: 26
                    radius: Theme.radius13
                    color: chip.hovered ? Theme.color33EF4444 : Theme.color1FEF4444
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: "حذف دانلود"
                        color: Theme.dangerColor
                        font.pixelSize: Theme.fontSize12
                        font.bold: true
                    }
                    ZelmoraToolTip { visible: chip.hovered; text: "حذف دانلود" }
                }
            }

            Rectangle {
                objectName: "downloadBar"
                width: parent.width
                height: 6
                radius: Theme.radius3
                color: Theme.white10
                Rectangle {
                    objectName: "downloadBarFill"
                    anchors.left: parent.left
                    height: parent.height
                    radius: Theme.radius3
                    width: parent.width * ((tile.isDone || tile.isFailed) ? 1 : Math.max(0, Math.min(1, tile.progress)))
                    color: tile.barColor
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -Theme.space3
                        radius: Theme.radius6
                        z: -1
                        color: Qt.rgba(tile.barColor.r, tile.barColor.g, tile.barColor.b, 0.25)
                    }
                }
            }

            Row {
                spacing: Theme.space12
                Text {
                    objectName: "downloadStatus"
                    text: tile.problem !== 0 ? DownloadFormat.problemText(tile.problem)
                                             : DownloadFormat.statusText(tile.status)
                    color: tile.isFailed || tile.problem !== 0 ? Theme.dangerColor : Theme.white80
                    font.pixelSize: Theme.fontSize13
                }
                Text {
                    objectName: "downloadProgress"
                    text: DownloadFormat.progressText(tile.status, tile.progressPercent, tile.receivedBytes,
                                                      tile.totalBytes, tile.sizeLabel)
                    color: Theme.white60
                    font.pixelSize: Theme.fontSize13
                }
            }

            Text {
                objectName: "downloadRate"
                visible: tile.rateLine !== ""
                text: tile.rateLine
                color: Theme.white50
                font.pixelSize: Theme.fontSize12
            }
        }

        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space8

            component ActionButton: FocusableButton {
                id: action
                property string icon
                property string tip
                signal tapped()
                // Icon only: named by its tooltip.
                accessibleName: tip
                onClicked: action.tapped()
                width: 40
                height: 40
                radius: Theme.radius12
                color: action.hovered ? Theme.white15 : Theme.white8
                Image {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    sourceSize: Qt.size(20, 20)
                    source: ZelmoraAssets.image(action.icon)
                }
                ZelmoraToolTip { visible: action.hovered || action.activeFocus; text: action.tip }
            }

            ActionButton {
                objectName: "downloadPlay"
                visible: tile.hasFile
                icon: "ic_play.svg"
                tip: "پخش در پلیر برنامه"
                onTapped: tile.playRequested(tile.taskId)
            }
            ActionButton {
                objectName: "downloadReveal"
                visible: tile.hasFile
                icon: "ic_folder.svg"
                tip: "باز کردن در فایل‌های سیستم"
                onTapped: tile.revealRequested(tile.taskId)
            }
            ActionButton {
                objectName: "downloadPause"
                visible: tile.isRunning
                icon: "ic_pause.svg"
                tip: "توقف دانلود"
                onTapped: tile.pauseRequested(tile.taskId)
            }
            ActionButton {
                objectName: "downloadRetry"
                visible: tile.isFailed && !tile.isDamaged
                icon: "ic_refresh.svg"
                tip: "تلاش مجدد"
                onTapped: tile.retryRequested(tile.taskId)
            }
            ActionButton {
                objectName: "downloadResume"
                visible: tile.isPaused && !tile.isDamaged
                icon: "ic_play.svg"
                tip: "ادامه دانلود"
                onTapped: tile.resumeRequested(tile.taskId)
            }
        }
    }
}
