import QtQuick
import Zelmora.core

// Keeps the item that has the keyboard in view inside `flickable`: Tab onto a field below the fold
// scrolls the page to it, as the toolkit's scroll views do.
Item {
    id: root

    property Flickable flickable
    property real margin: Theme.space24
    readonly property Item focused: Window.activeFocusItem

    onFocusedChanged: reveal(focused)

    function inside(item) {
        for (let at = item; at; at = at.parent) {
            if (at === flickable.contentItem)
                return true
        }
        return false
    }

    function reveal(item) {
        if (!flickable || !item || !inside(item))
            return
        const at = item.mapToItem(flickable.contentItem, 0, 0)
        const top = at.y - margin
        const bottom = at.y + item.height + margin
        const last = Math.max(0, flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(last, bottom - flickable.height)
    }
}
