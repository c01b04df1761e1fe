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
    readonly property color barColor: isFailed ? "#EF4444" : (isPaused ? "#FACC15" : Theme.blueColor)
    readonly property string rateLine: DownloadFormat.rateLine(status, speedBytesPerSec, remainingSeconds)

    objectName: "downloadTile"
    implicitHeight: 132
    radius: 20
    color: selectionMode && selected ? "#1E2A33" : "#0FFFFFFF"
    border.width: 1
    border.color: selectionMode && selected ? "#8029B6F6" : "#14FFFFFF"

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
        anchors.margins: 12
        spacing: 14

        Rectangle {
            id: poster
            objectName: "downloadPoster"
            width: 72
            height: parent.height
            radius: 12
            color: "#1C1C24"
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
                color: "#80000000"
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
                radius: 8
                enabled: !tile.selectionMode && tile.postId >= 1
                accessibleName: tile.title
                onClicked: tile.titleRequested(tile.postId, tile.title, tile.posterUrl)
            }
        }

        // The dashed divider.
        Column {
            height: parent.height
            spacing: 4
            Repeater {
                model: Math.floor(parent.height / 10)
                Rectangle { width: 1; height: 6; color: "#33FFFFFF" }
            }
        }

        Column {
            id: main
            width: parent.width - poster.width - actions.width - 1 - 3 * 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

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
                    font.pixelSize: 16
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
                    radius: 13
                    color: chip.hovered ? "#33EF4444" : "#1FEF4444"
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: "حذف دانلود"
                        color: "#EF4444"
                        font.pixelSize: 12
                        font.bold: true
                    }
                    ZelmoraToolTip { visible: chip.hovered; text: "حذف دانلود" }
                }
            }

            Rectangle {
                objectName: "downloadBar"
                width: parent.width
                height: 6
                radius: 3
                color: "#1AFFFFFF"
                Rectangle {
                    objectName: "downloadBarFill"
                    anchors.left: parent.left
                    height: parent.height
                    radius: 3
                    width: parent.width * ((tile.isDone || tile.isFailed) ? 1 : Math.max(0, Math.min(1, tile.progress)))
                    color: tile.barColor
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: 6
                        z: -1
                        color: Qt.rgba(tile.barColor.r, tile.barColor.g, tile.barColor.b, 0.25)
                    }
                }
            }

            Row {
                spacing: 12
                Text {
                    objectName: "downloadStatus"
                    text: tile.problem !== 0 ? DownloadFormat.problemText(tile.problem)
                                             : DownloadFormat.statusText(tile.status)
                    color: tile.isFailed || tile.problem !== 0 ? "#EF4444" : "#CCFFFFFF"
                    font.pixelSize: 13
                }
                Text {
                    objectName: "downloadProgress"
                    text: DownloadFormat.progressText(tile.status, tile.progressPercent, tile.receivedBytes,
                                                      tile.totalBytes, tile.sizeLabel)
                    color: "#99FFFFFF"
                    font.pixelSize: 13
                }
            }

            Text {
                objectName: "downloadRate"
                visible: tile.rateLine !== ""
                text: tile.rateLine
                color: "#80FFFFFF"
                font.pixelSize: 12
            }
        }

        Row {
            id: actions
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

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
                radius: 12
                color: action.hovered ? "#26FFFFFF" : "#14FFFFFF"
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
