import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The title card's ring while it has the keyboard, drawn as FocusableButton's around the whole card.
Rectangle {
    required property PostCardBase card

    objectName: "focusRing"
    z: 10
    anchors.fill: parent
    anchors.margins: -Theme.space3
    radius: Theme.radius13
    color: "transparent"
    border.width: 2
    border.color: Theme.blueColor
}
