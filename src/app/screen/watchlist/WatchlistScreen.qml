import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.categories
import Zelmora.screen.watchlist

// The watch list: the titles page by page; one title, or all of them, leave after a confirmation.
Rectangle {
    id: root
    objectName: "watchlistScreen"

    property RoutePage routePage
    readonly property WatchlistBloc bloc: routePage ? routePage.bloc() : null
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
        objectName: "watchlistDeleteDialog"
        backdrop: root
    }

    function askRemove(post) {
        const name = post.faTitle !== "" ? post.faTitle : post.title
        const question = name !== "" ? "آیا می‌خواهید «" + name + "» را از علاقه‌مندی‌ها حذف کنید؟"
                                     : "آیا می‌خواهید این مورد را از علاقه‌مندی‌ها حذف کنید؟"
        const id = post.id
        confirm.ask(question, function() { root.bloc.remove(id) })
    }

    Item {
        id: header
        anchors { top: parent.top; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        height: clearButton.height

        Text {
            objectName: "watchlistHeading"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: "علاقه مندی ها"
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        CollectionHeaderButton {
            id: clearButton
            objectName: "watchlistClearAll"
            anchors.right: parent.right
            label: "حذف تمامی علاقه‌مندی‌ها"
            enabled: !!root.page && root.page.isSuccess && !root.page.isBusy && root.bloc.items.count > 0
            onClicked: confirm.ask("آیا می‌خواهید تمامی علاقه‌مندی‌های خود را پاک کنید؟", function() { root.bloc.clearAll() })
        }
    }

    Item {
        id: body
        anchors { top: header.bottom; topMargin: 32; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }

        readonly property bool loading: !root.page || root.page.isInitial || root.page.isLoading
        readonly property bool clearing: !!root.page && root.page.isSuccess && root.page.isClearingAll
        readonly property bool showsGrid: !!root.page && !clearing && (root.page.isSuccess || root.page.isLoadingMore)
                                          && root.bloc.items.count > 0

        PostGrid {
            objectName: "watchlistShimmer"
            anchors.fill: parent
            visible: body.loading
            interactive: false
            placeholders: 20
            model: body.loading ? 20 : 0
        }

        PostGrid {
            id: grid
            objectName: "watchlistGrid"
            anchors.fill: parent
            visible: body.showsGrid
            model: root.bloc ? root.bloc.items : null
            removable: true
            deletingId: root.page && root.page.isSuccess ? root.page.deletingId : -1
            onRemoveRequested: post => root.askRemove(post)
            footer: PostGridMoreFooter { view: grid; loading: !!root.page && root.page.isLoadingMore }
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.NearEnd
        }

        BusyIndicator {
            objectName: "watchlistClearing"
            anchors.centerIn: parent
            visible: body.clearing
            running: visible
            palette.dark: "white"
        }

        ZelmoraEmptyState {
            anchors.centerIn: parent
            visible: !!root.page && root.page.isSuccess && !body.clearing && root.bloc.items.count === 0
            message: "نتیجه ای برای علاقه مندی های شما پیدا نشد."
        }

        CollectionErrorBody {
            objectName: "watchlistError"
            anchors.centerIn: parent
            visible: !!root.page && root.page.isError
            message: root.page ? root.page.message : ""
            onRetry: root.bloc.load()
        }
    }
}
