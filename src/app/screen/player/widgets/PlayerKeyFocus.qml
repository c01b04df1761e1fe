import QtQuick
import Zelmora.core

// Makes a clickable part of the player's panels reachable with Tab: a ring shows while it has the
// keyboard, Space and Enter activate it, it scrolls its list to stay in view, and it tells
// assistive technology its name. Put it inside the part, filling it.
Item {
    id: root

    property string name
    property int role: Accessible.Button
    property bool checked: false
    property real radius: Theme.radius8
    property bool ringShown: activeFocus

    signal activated()

    anchors.fill: parent
    // Kept while it has the keys (Qt refuses to drop it then); dropped when they move on.
    activeFocusOnTab: (visible && enabled) || activeFocus
    Accessible.role: root.role
    Accessible.name: root.name
    Accessible.focusable: true
    Accessible.checkable: root.role === Accessible.CheckBox
    Accessible.checked: root.checked
    Accessible.onPressAction: root.activated()
    Accessible.onToggleAction: root.activated()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            event.accepted = root.tabFrom(root, event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
            return
        }
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.activated()
        }
    }

    onActiveFocusChanged: {
        if (activeFocus)
            root.showInList()
    }

    // Tab moves on from `from` to the next part that takes the keys inside the same player scope (the
    // nearest parent with `playerTabScope`: the player, or the episode chooser over it), round at
    // its ends, never out to the window around the player. False when there is no scope.
    function tabFrom(from, forward) {
        let scope = from
        while (scope && scope.playerTabScope !== true)
            scope = scope.parent
        if (!scope)
            return false
        const inside = item => {
            for (let at = item; at; at = at.parent) {
                if (at === scope)
                    return true
            }
            return false
        }
        let next = from.nextItemInFocusChain(forward)
        for (let steps = 0; next && next !== from && !inside(next) && steps < 2000; ++steps)
            next = next.nextItemInFocusChain(forward)
        if (next && inside(next))
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    // Scrolls the nearest list around it so that it shows whole.
    function showInList() {
        let list = root.parent
        while (list && (list.contentY === undefined || list.contentItem === undefined || list.flicking === undefined))
            list = list.parent
        if (!list)
            return
        const top = root.mapToItem(list.contentItem, 0, 0).y
        const bottom = top + root.height
        let y = list.contentY
        if (top - 8 < y)
            y = top - 8
        else if (bottom + 8 > y + list.height)
            y = bottom + 8 - list.height
        list.contentY = Math.max(0, Math.min(y, list.contentHeight - list.height))
    }

    Rectangle {
        objectName: "playerFocusRing"
        anchors.fill: parent
        anchors.margins: -Theme.space3
        radius: root.radius + 3
        color: "transparent"
        border.color: "white"
        border.width: 2
        visible: root.ringShown
    }
}
