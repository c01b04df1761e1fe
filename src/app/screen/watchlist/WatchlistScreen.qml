import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The watch list: the titles page by page; one title, or all of them, leave after a confirmation.
CollectionPage {
    id: root
    objectName: "watchlistScreen"

    name: "watchlist"
    title: "علاقه مندی ها"
    emptyText: "نتیجه ای برای علاقه مندی های شما پیدا نشد."
    removable: true
    onRemoveRequested: post => root.askRemove(post)

    headerActions: CollectionHeaderButton {
        objectName: "watchlistClearAll"
        label: "حذف تمامی علاقه‌مندی‌ها"
        enabled: !!root.listState && root.listState.isSuccess && !root.listState.isBusy && root.bloc.items.count > 0
        onClicked: confirm.ask("آیا می‌خواهید تمامی علاقه‌مندی‌های خود را پاک کنید؟", function() { root.bloc.clearAll() })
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
}
