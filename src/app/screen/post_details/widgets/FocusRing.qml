import QtQuick
import Zelmora.core

// The keyboard's mark: a ring around its parent while the parent has the active focus.
Rectangle {
    readonly property Item target: parent
    anchors.fill: parent
    anchors.margins: -Theme.space3
    radius: target && target.radius !== undefined ? target.radius + 3 : 6
    color: "transparent"
    border.color: Theme.blueColor
    border.width: 2
    visible: target ? target.activeFocus : false
    z: 100
}
