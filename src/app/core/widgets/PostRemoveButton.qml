import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The title card's remove button: top-left corner, over everything; its tap does not open the title.
FocusableButton {
    required property PostCardBase card

    objectName: "removeButton"
    z: 2
    x: 6
    y: 6
    width: 28
    height: 28
    radius: Theme.radius14
    color: Theme.redColor
    accessibleName: "حذف"
    cursorShape: Qt.ArrowCursor
    // Its look does not follow the pointer; a hovered area taken away with the button would leave
    // the card's hover stuck on.
    mouseArea.hoverEnabled: false
    onClicked: card.requestRemove()

    Image {
        anchors.centerIn: parent
        width: 16
        height: 16
        sourceSize.width: 32
        sourceSize.height: 32
        source: ZelmoraAssets.image("ic_close.svg")
    }
}
