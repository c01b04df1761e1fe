import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.categories
import Zelmora.screen.watch_status

// The watch-status shelves: three tabs and the chosen shelf's titles, page by page; a title leaves
// the shelf after a confirmation.
Rectangle {
    id: root
    objectName: "watchStatusScreen"

    property RoutePage routePage
    readonly property WatchStatusBloc bloc: routePage ? routePage.bloc() : null
    readonly property var shelf: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (!root.bloc)
            return
        const chosen = root.routePage.argument
        root.bloc.loadShelf(typeof chosen === "number" ? chosen : -1)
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
        objectName: "shelfDeleteDialog"
        backdrop: root
    }

    function askRemove(post) {
        const name = post.faTitle !== "" ? post.faTitle : post.title
        const question = name !== "" ? "آیا می‌خواهید «" + name + "» را از قفسه حذف کنید؟"
                                     : "آیا می‌خواهید این مورد را از قفسه حذف کنید؟"
        const id = post.id
        confirm.ask(question, function() { root.bloc.remove(id) })
    }

    Row {
        id: header
        objectName: "shelfHeader"
        anchors { top: parent.top; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        spacing: 16

        Text {
            objectName: "shelfHeading"
            anchors.verticalCenter: parent.verticalCenter
            text: "قفسه‌ی فیلم‌هام:"
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Repeater {
                model: ["می‌خوام ببینم", "دارم می‌بینم", "دیدمش رفت"]
                delegate: FocusableButton {
                    id: tab
                    required property int index
                    required property string modelData
                    readonly property bool selected: (root.shelf ? root.shelf.filter : 0) === index
                    objectName: "shelfTab" + index
                    implicitWidth: label.implicitWidth + 36
                    implicitHeight: 38
                    radius: height / 2
                    accessibleName: tab.modelData
                    onClicked: root.bloc.selectFilter(tab.index)
                    color: selected ? Theme.blueColor : (tab.hovered ? "#1FFFFFFF" : "#12FFFFFF")
                    border.width: selected ? 0 : 1
                    border.color: "#1FFFFFFF"
                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: tab.modelData
                        color: tab.selected ? "white" : "#B3FFFFFF"
                        font.pixelSize: 14
                        font.weight: tab.selected ? Font.Bold : Font.Medium
                    }
                }
            }
        }
    }

    Item {
        id: body
        anchors { top: header.bottom; topMargin: 32; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }

        readonly property bool loading: !root.shelf || root.shelf.isInitial || root.shelf.isLoading
        readonly property bool showsGrid: !!root.shelf && (root.shelf.isSuccess || root.shelf.isLoadingMore)
                                          && root.bloc.items.count > 0

        PostGrid {
            objectName: "shelfShimmer"
            anchors.fill: parent
            visible: body.loading
            interactive: false
            placeholders: 20
            model: body.loading ? 20 : 0
        }

        PostGrid {
            id: grid
            objectName: "shelfGrid"
            anchors.fill: parent
            visible: body.showsGrid
            model: root.bloc ? root.bloc.items : null
            removable: true
            deletingId: root.shelf && root.shelf.isSuccess ? root.shelf.deletingId : -1
            onRemoveRequested: post => root.askRemove(post)
            footer: PostGridMoreFooter { view: grid; loading: !!root.shelf && root.shelf.isLoadingMore }
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.OnScroll
        }

        ZelmoraEmptyState {
            anchors.centerIn: parent
            visible: !!root.shelf && root.shelf.isSuccess && root.bloc.items.count === 0
            message: "نتیجه ای برای قفسه فیلم های شما پیدا نشد."
        }

        CollectionErrorBody {
            objectName: "shelfError"
            anchors.centerIn: parent
            visible: !!root.shelf && root.shelf.isError
            message: root.shelf ? root.shelf.message : ""
            onRetry: root.bloc.load()
        }
    }
}
