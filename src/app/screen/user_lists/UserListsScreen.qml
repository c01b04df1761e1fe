import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.user_lists

// The user's personal lists as cards; each opens its titles or the editor, or goes after a
// confirmation. Every return from the editor loads the lists again.
Rectangle {
    id: root
    objectName: "userListsScreen"

    property RoutePage routePage
    readonly property UserListsBloc bloc: routePage ? routePage.bloc() : null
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
        objectName: "userListsDeleteDialog"
        backdrop: root
    }

    function openEditor(args) {
        const editor = Router.push(RoutePaths.userListItems, args)
        if (editor)
            editor.left.connect(function() { if (root.bloc) root.bloc.load() })
    }

    function nameOf(record) { return record.title !== "" ? record.title : "لیست من" }

    Item {
        id: header
        anchors { top: parent.top; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        height: createButton.height

        Text {
            objectName: "userListsHeading"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: "لیست های من"
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
        CollectionHeaderButton {
            id: createButton
            objectName: "userListsCreate"
            anchors.right: parent.right
            tint: Theme.blueColor
            label: "ایجاد لیست جدید"
            onClicked: root.openEditor(root.bloc.createArgs())
        }
    }

    Item {
        id: body
        anchors { top: header.bottom; topMargin: 32; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }

        readonly property bool loading: !root.page || root.page.isInitial || root.page.isLoading
        readonly property bool showsGrid: !!root.page && (root.page.isSuccess || root.page.isLoadingMore)
                                          && root.bloc.items.count > 0
        // Cards at most 340 wide, 16 apart.
        readonly property int columns: Math.max(1, Math.ceil((width + 16) / (340 + 16)))
        readonly property real cellWidth: (width + 16) / columns

        GridView {
            objectName: "userListsShimmer"
            anchors.fill: parent
            visible: body.loading
            interactive: false
            cellWidth: body.cellWidth
            cellHeight: 286 + 16
            model: body.loading ? 10 : 0
            delegate: Item {
                width: body.cellWidth
                height: 286 + 16
                Shimmer { width: parent.width - 16; height: 286; radius: 20 }
            }
        }

        GridView {
            id: grid
            objectName: "userListsGrid"
            anchors.fill: parent
            visible: body.showsGrid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cellWidth: body.cellWidth
            cellHeight: 286 + 16
            model: root.bloc ? root.bloc.items : null
            delegate: Item {
                required property var model
                width: grid.cellWidth
                height: grid.cellHeight
                UserListCard {
                    width: parent.width - 16
                    height: 286
                    record: parent.model.item
                    // A row on its way out has no record any more while the state still changes.
                    deleting: !!root.page && root.page.isSuccess && !!parent.model.item
                              && root.page.deletingId === parent.model.item.id
                    onView: record => Router.push(RoutePaths.userListPosts, root.bloc.postsArgs(record))
                    onEdit: record => root.openEditor(root.bloc.editArgs(record))
                    onRemove: record => {
                        const id = record.id
                        confirm.ask("آیا می‌خواهید «" + root.nameOf(record) + "» را حذف کنید؟", function() { root.bloc.remove(id) })
                    }
                }
            }
            footer: Item {
                width: grid.width
                height: (root.page && root.page.isLoadingMore ? Math.ceil(3 / body.columns) * (286 + 16) : 0) + 48
                Flow {
                    width: parent.width
                    visible: !!root.page && root.page.isLoadingMore
                    Repeater {
                        model: 3
                        Item {
                            width: body.cellWidth
                            height: 286 + 16
                            Shimmer { width: parent.width - 16; height: 286; radius: 20 }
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

        ZelmoraEmptyState {
            anchors.centerIn: parent
            visible: !!root.page && root.page.isSuccess && root.bloc.items.count === 0
            message: "نتیجه ای برای لیست فیلم های شما پیدا نشد."
        }

        CollectionErrorBody {
            objectName: "userListsError"
            anchors.centerIn: parent
            visible: !!root.page && root.page.isError
            message: root.page ? root.page.message : ""
            onRetry: root.bloc.load()
        }
    }
}
