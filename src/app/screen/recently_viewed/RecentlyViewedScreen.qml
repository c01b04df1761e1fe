import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.recently_viewed

// The viewing history as wide cards; an entry, or the whole history, goes after a confirmation.
CollectionPage {
    id: root
    objectName: "recentlyViewedScreen"

    name: "recentlyViewed"
    title: "مشاهده های اخیر"
    emptyText: "نتیجه ای برای مشاهده های اخیر شما پیدا نشد."
    loadMoreKind: LoadMoreTrigger.OnScroll
    shimmerCells: 8
    moreCells: cardColumns
    cardHeight: 164
    cardColumns: root.bloc ? root.bloc.columnsFor(root.grid.width) : 1
    card: Item {
        required property var model
        width: root.grid.cellWidth
        height: root.grid.cellHeight
        RecentlyViewedCard {
            width: parent.width - 16
            height: root.cardHeight
            entry: parent.model.item
            remaining: parent.model.item ? root.bloc.remainingLabel(parent.model.item.remainingTime) : ""
            deleting: !!parent.model.item && root.deletingId === parent.model.item.post.id
            onOpen: post => Router.push(RoutePaths.postDetails, post)
            onRemove: entry => root.askRemove(entry)
        }
    }

    headerActions: CollectionHeaderButton {
        objectName: "recentlyViewedClearAll"
        label: "حذف تمامی مشاهده‌های اخیر"
        enabled: !!root.listState && root.listState.isSuccess && !root.listState.isBusy && root.bloc.items.count > 0
        onClicked: confirm.ask("آیا می‌خواهید تمامی مشاهده‌های اخیر خود را پاک کنید؟", function() { root.bloc.clearAll() })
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
}
