import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.download_manager

// Every download with its progress, speed and time left; pause, resume, retry, delete, play a
// finished file, show it in the file manager, and select several to delete at once. A view of the
// shared download queue, which the route lends and never closes. The bulk deletions take the files
// with them, so they ask first, as the collections do.
Rectangle {
    id: root
    objectName: "downloadManagerScreen"

    property RoutePage routePage
    readonly property DownloadManagerBloc bloc: routePage ? routePage.bloc() : null
    readonly property var downloads: bloc ? bloc.state : null
    readonly property var counts: bloc ? bloc.tasks : null
    readonly property var listed: bloc ? bloc.filteredTasks : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // A finished file: the player over this page, or this page's plain bar saying the file is gone.
    function play(effect) {
        if (effect.kind === EffectKind.Navigate)
            Router.push(effect.route, effect.extra)
        else if (effect.text.length > 0)
            ZelmoraSnackbar.showPlain(root, effect.text, DownloadPlayback.missingFileMs)
    }

    ShelfDeleteConfirmDialog {
        id: confirm
        objectName: "downloadsDeleteDialog"
        backdrop: root
    }

    Flickable {
        id: page
        objectName: "downloadsPage"
        anchors.fill: parent
        contentHeight: content.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        RevealFocus {
            flickable: page
        }

        Column {
            id: content
            y: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(1001, page.width - 64)
            spacing: Theme.space24

            Text {
                objectName: "downloadsHeading"
                width: parent.width
                text: "دانلود های من"
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.pixelSize: Theme.fontSize24
                font.bold: true
            }

            DownloadStatsRow {
                width: parent.width
                counts: root.counts
            }

            DownloadFilterBar {
                width: parent.width
                filter: root.downloads ? root.downloads.filter : 0
                onChosen: filter => root.bloc.changeFilter(filter)
            }

            DownloadBulkActions {
                width: parent.width
                visible: tileRepeater.count > 0
                selectionMode: !!root.downloads && root.downloads.selectionMode
                hasSelection: !!root.downloads && root.downloads.selectedIds.length > 0
                onToggleSelection: root.bloc.toggleSelectionMode()
                onClearSelection: root.bloc.clearSelected()
                onDeleteSelected: confirm.ask("آیا می‌خواهید دانلود‌های انتخاب‌شده را همراه با فایل‌هایشان پاک کنید؟",
                                              function() { root.bloc.deleteSelected() })
                onDeleteAll: confirm.ask("آیا می‌خواهید تمامی دانلود‌های خود را همراه با فایل‌هایشان پاک کنید؟",
                                         function() { root.bloc.selectAllAndDelete() })
            }

            Column {
                objectName: "downloadsList"
                width: parent.width
                spacing: Theme.space12
                visible: tileRepeater.count > 0
                Repeater {
                    id: tileRepeater
                    model: root.listed
                    delegate: DownloadItemTile {
                        required property var model
                        width: content.width
                        taskId: model.id
                        title: model.title
                        postId: model.postId
                        posterUrl: model.posterUrl
                        status: model.status
                        problem: model.problem
                        receivedBytes: model.receivedBytes
                        totalBytes: model.totalBytes
                        speedBytesPerSec: model.speedBytesPerSec
                        progress: model.progress
                        progressPercent: model.progressPercent
                        remainingSeconds: model.remainingSeconds
                        selected: model.selected
                        sizeLabel: model.sizeLabel
                        selectionMode: !!root.downloads && root.downloads.selectionMode
                        onPlayRequested: id => root.play(DownloadPlayback.play(root.bloc.tasks, id))
                        onRevealRequested: id => root.bloc.openCompleted(id)
                        onPauseRequested: id => root.bloc.pause(id)
                        onResumeRequested: id => root.bloc.resume(id)
                        onRetryRequested: id => root.bloc.retry(id)
                        onDeleteRequested: id => root.bloc.deleteTask(id)
                        onSelectionToggled: id => root.bloc.toggleSelected(id)
                        onTitleRequested: (postId, title, posterUrl) =>
                            Router.push(RoutePaths.postDetails, root.bloc.titlePost(postId, title, posterUrl))
                    }
                }
            }

            ZelmoraEmptyState {
                objectName: "downloadsEmpty"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tileRepeater.count === 0
                topPadding: Theme.space40
                message: "نتیجه ای برای دانلود های شما پیدا نشد."
            }
        }
    }
}
