import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.user_lists

// The user's personal lists as cards; each opens its titles or the editor, or goes after a
// confirmation. Every return from the editor loads the lists again.
CollectionPage {
    id: root
    objectName: "userListsScreen"

    name: "userLists"
    title: "لیست های من"
    emptyText: "نتیجه ای برای لیست فیلم های شما پیدا نشد."
    loadMoreKind: LoadMoreTrigger.OnScroll
    shimmerCells: 10
    moreCells: 3
    cardHeight: 286
    cardRadius: 20
    // Cards at most 340 wide, 16 apart.
    cardColumns: Math.max(1, Math.ceil((root.grid.width + 16) / (340 + 16)))
    card: Item {
        required property var model
        width: root.grid.cellWidth
        height: root.grid.cellHeight
        UserListCard {
            width: parent.width - 16
            height: root.cardHeight
            record: parent.model.item
            // A row on its way out has no record any more while the state still changes.
            deleting: !!parent.model.item && root.deletingId === parent.model.item.id
            onView: record => Router.push(RoutePaths.userListPosts, root.bloc.postsArgs(record))
            onEdit: record => root.openEditor(root.bloc.editArgs(record))
            onRemove: record => {
                const id = record.id
                confirm.ask("آیا می‌خواهید «" + root.nameOf(record) + "» را حذف کنید؟", function() { root.bloc.remove(id) })
            }
        }
    }

    headerActions: CollectionHeaderButton {
        objectName: "userListsCreate"
        tint: Theme.blueColor
        label: "ایجاد لیست جدید"
        onClicked: root.openEditor(root.bloc.createArgs())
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
}
