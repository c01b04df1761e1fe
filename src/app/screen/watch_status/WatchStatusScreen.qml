import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The watch-status shelves: three tabs and the chosen shelf's titles, page by page; a title leaves
// the shelf after a confirmation.
CollectionPage {
    id: root
    objectName: "watchStatusScreen"

    name: "shelf"
    title: "قفسه‌ی فیلم‌هام:"
    emptyText: "نتیجه ای برای قفسه فیلم های شما پیدا نشد."
    loadsOnStart: false
    loadMoreKind: LoadMoreTrigger.OnScroll
    removable: true
    onRemoveRequested: post => root.askRemove(post)

    Component.onCompleted: {
        if (!root.bloc)
            return
        const chosen = root.routePage.argument
        root.bloc.loadShelf(typeof chosen === "number" ? chosen : -1)
    }

    headerExtras: Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space8
        Repeater {
            model: ["می‌خوام ببینم", "دارم می‌بینم", "دیدمش رفت"]
            delegate: FocusableButton {
                id: tab
                required property int index
                required property string modelData
                readonly property bool selected: (root.listState ? root.listState.filter : 0) === index
                objectName: "shelfTab" + index
                implicitWidth: label.implicitWidth + 36
                implicitHeight: 38
                radius: height / 2
                accessibleName: tab.modelData
                onClicked: root.bloc.selectFilter(tab.index)
                color: selected ? Theme.blueColor : (tab.hovered ? Theme.white12 : Theme.white7)
                border.width: selected ? 0 : 1
                border.color: Theme.white12
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: tab.modelData
                    color: tab.selected ? "white" : Theme.white70
                    font.pixelSize: Theme.bodyLarge
                    font.weight: tab.selected ? Font.Bold : Font.Medium
                }
            }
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
}
