import QtQuick
import QtQuick.Controls
import Zelmora

// The square back button: pops the route when the router can, else goes to "/main". Wired to the
// router through `router` (an object with canPop(), pop() and go(path)); the two signals tell the
// same to anyone listening.
AbstractButton {
    id: root

    property var router: null
    property color backgroundColor: "#1AFFFFFF"
    property color hoverColor: "#33FFFFFF"

    signal popRequested()
    signal goRequested(string path)

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.NoFocus
    hoverEnabled: true

    ToolTip.visible: hovered
    ToolTip.delay: 400
    ToolTip.text: "بازگشت"

    background: Rectangle {
        radius: 10
        color: root.hovered ? root.hoverColor : root.backgroundColor
    }

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: 16
            height: 16
            sourceSize: Qt.size(16, 16)
            source: ZelmoraAssets.image("arrow_left.svg")
            // Right to left, "back" points the other way.
            mirror: root.LayoutMirroring.enabled
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    onClicked: {
        if (router && router.canPop()) {
            router.pop();
            popRequested();
        } else {
            if (router)
                router.go("/main");
            goRequested("/main");
        }
    }
}
