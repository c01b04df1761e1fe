import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.recently_viewed

// The viewing history as wide cards; an entry, or the whole history, goes after a confirmation.
Rectangle {
    id: root
    objectName: "recentlyViewedScreen"

    property RoutePage routePage
    readonly property RecentlyViewedBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && effect.text.length > 0)
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
        }
    }

    ShelfDeleteConfirmDialog {
        id: confirm
        objectName: "recentlyViewedDeleteDialog"
        backdrop: root
    }

    function askRemove(entry) {
        const name = entry.post.faTitle !== "" ? entry.post.faTitle : entry.post.title
        const question = name !== "" ? "آیا می‌خواهید «" + name + "» را از مشاهده‌های اخیر حذف کنید؟"
                                     : "آیا می‌خواهید این مورد را از مشاهده‌های اخیر حذف کنید؟"
        const id = entry.post.id
        confirm.ask(question, function() { root.bloc.remove(id) })
    }

    Item {
        id: header
        anchors { top: parent.top; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        height: clearButton.height

        Text {
            objectName: "recentlyViewedHeading"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: "مشاهده های اخیر"
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        CollectionHeaderButton {
            id: clearButton
            objectName: "recentlyViewedClearAll"
            anchors.right: parent.right
            label: "حذف تمامی مشاهده‌های اخیر"
            enabled: !!root.page && root.page.isSuccess && !root.page.isBusy && root.bloc.items.count > 0
            onClicked: confirm.ask("آیا می‌خواهید تمامی مشاهده‌های اخیر خود را پاک کنید؟", function() { root.bloc.clearAll() })
        }
    }

    Item {
        id: body
        anchors { top: header.bottom; topMargin: 32; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }

        readonly property bool loading: !root.page || root.page.isInitial || root.page.isLoading
        readonly property bool clearing: !!root.page && root.page.isSuccess && root.page.isClearingAll
        readonly property bool showsGrid: !!root.page && !clearing && (root.page.isSuccess || root.page.isLoadingMore)
                                          && root.bloc.items.count > 0
        readonly property int columns: root.bloc ? root.bloc.columnsFor(width) : 1
        readonly property real cellWidth: (width + 16) / columns

        GridView {
            objectName: "recentlyViewedShimmer"
            anchors.fill: parent
            visible: body.loading
            cellWidth: body.cellWidth
            cellHeight: 164 + 16
            model: body.loading ? 8 : 0
            delegate: Item {
                width: body.cellWidth
                height: 164 + 16
                Shimmer { width: parent.width - 16; height: 164; radius: 16 }
            }
        }

        GridView {
            id: grid
            objectName: "recentlyViewedGrid"
            anchors.fill: parent
            visible: body.showsGrid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: body.cellWidth
            cellHeight: 164 + 16
            model: root.bloc ? root.bloc.items : null
            delegate: Item {
                required property var model
                width: grid.cellWidth
                height: grid.cellHeight
                RecentlyViewedCard {
                    width: parent.width - 16
                    height: 164
                    entry: parent.model.item
                    remaining: parent.model.item ? root.bloc.remainingLabel(parent.model.item.remainingTime) : ""
                    deleting: !!root.page && root.page.isSuccess && !!parent.model.item
                              && root.page.deletingId === parent.model.item.post.id
                    onOpen: post => Router.push(RoutePaths.postDetails, post)
                    onRemove: entry => root.askRemove(entry)
                }
            }
            footer: Item {
                width: grid.width
                height: (root.page && root.page.isLoadingMore ? 164 + 16 : 0) + 48
                Row {
                    visible: !!root.page && root.page.isLoadingMore
                    Repeater {
                        model: body.columns
                        Item {
                            width: body.cellWidth
                            height: 164
                            Shimmer { width: parent.width - 16; height: 164; radius: 16 }
                        }
                    }
                }
            }
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.OnScroll
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: body.clearing
            running: visible
            palette.dark: "white"
        }

        ZelmoraEmptyState {
            anchors.centerIn: parent
            visible: !!root.page && root.page.isSuccess && !body.clearing && root.bloc.items.count === 0
            message: "نتیجه ای برای مشاهده های اخیر شما پیدا نشد."
        }

        CollectionErrorBody {
            objectName: "recentlyViewedError"
            anchors.centerIn: parent
            visible: !!root.page && root.page.isError
            message: root.page ? root.page.message : ""
            onRetry: root.bloc.load()
        }
    }
}
