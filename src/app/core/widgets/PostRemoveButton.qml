import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The title card's remove button: top-left corner, over everything; its tap does not open the title.
Rectangle {
    required property PostCardBase card

    objectName: "removeButton"
    z: 2
    x: 6
    y: 6
    width: 28
    height: 28
    radius: 14
    color: Theme.redColor
    border.width: activeFocus ? 2 : 0
    border.color: "white"
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "حذف"
    Accessible.onPressAction: card.requestRemove()
    Keys.onReturnPressed: card.requestRemove()
    Keys.onEnterPressed: card.requestRemove()
    Keys.onSpacePressed: card.requestRemove()

    Image {
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize.width: 32
        sourceSize.height: 32
        source: ZelmoraAssets.image("ic_close.svg")
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.requestRemove()
    }
}
