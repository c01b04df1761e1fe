import QtQuick
import Zelmora.core

// A round icon button of the player with its label in a bubble on hover (and while it has the
// keyboard). Only Tab brings the keyboard to it: Space and Enter press it, the other keys go on to
// the screen. Assistive technology reads its label.
Item {
    id: root

    property url icon
    property string label
    // For buttons without a hover label.
    property string accessibleName: label
    property bool tooltipBelow: false
    property string badge
    property int size: 40
    property int iconSize: 22
    // Whether Tab stops here; off while a panel over the button takes the keyboard.
    property bool tabStop: true
    // A press hides the label until the pointer leaves: a menu the button opens covers it.
    property bool _labelDismissed: false

    signal clicked()

    implicitWidth: size
    implicitHeight: size
    // Kept while it has the keys (Qt refuses to drop it then); dropped when they move on.
    activeFocusOnTab: (tabStop || activeFocus) && visible && enabled
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.press()

    function press() {
        root._labelDismissed = true
        root.clicked()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            event.accepted = tabber.tabFrom(root, event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
            return
        }
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.press()
        }
    }
    onActiveFocusChanged: {
        if (!activeFocus && !area.containsMouse)
            root._labelDismissed = false
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: area.pressed ? Theme.white25 : area.containsMouse ? Theme.white15 : "transparent"
    }

    Image {
        anchors.centerIn: parent
        width: root.iconSize
        height: root.iconSize
        sourceSize: Qt.size(root.iconSize * 2, root.iconSize * 2)
        source: root.icon
    }

    Rectangle {
        objectName: "playerButtonBadge"
        visible: root.badge.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: -4
        height: 14
        width: Math.max(height, badgeText.implicitWidth + 8)
        radius: Theme.radius4
        color: Theme.redColor

        Text {
            id: badgeText
            anchors.centerIn: parent
            text: root.badge
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize9
            font.bold: true
        }
    }

    MouseArea {
        id: area
        objectName: "playerButtonArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.press()
        onContainsMouseChanged: {
            if (!containsMouse)
                root._labelDismissed = false
        }
    }

    // Only its Tab rule.
    PlayerKeyFocus {
        id: tabber
        visible: false
        activeFocusOnTab: false
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "playerFocusRing"
        anchors.fill: parent
        anchors.margins: -Theme.space2
        radius: width / 2
        color: "transparent"
        border.color: "white"
        border.width: 2
        visible: root.activeFocus
    }

    // Centred on the button, but moved inside the window at its edges; the arrow still points at
    // the button.
    PlayerTooltip {
        id: tip
        objectName: "playerButtonTooltip"
        text: root.label
        below: root.tooltipBelow
        shown: (area.containsMouse || root.activeFocus) && root.label.length > 0 && !root._labelDismissed
        x: (root.width - width) / 2 + shift
        y: root.tooltipBelow ? root.height + 2 : -height - 2
        z: 10
        arrowX: width / 2 - shift
        property real shift: 0
        onShownChanged: place()
        onWidthChanged: place()
        function place() {
            const scene = root.Window.window ? root.Window.window.contentItem : null
            if (!tip.shown || !scene) {
                tip.shift = 0
                return
            }
            const margin = 6
            const left = root.mapToItem(scene, (root.width - tip.width) / 2, 0).x
            const right = left + tip.width
            let shift = 0
            if (right > scene.width - margin)
                shift = scene.width - margin - right
            if (left + shift < margin)
                shift = margin - left
            tip.shift = shift
        }
    }
}
