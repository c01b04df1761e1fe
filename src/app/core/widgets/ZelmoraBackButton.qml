import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The square back button: pops the route when the router can, else goes to RoutePaths.main. Goes through the
// application's router unless `router` names another (an object with canPop(), pop() and go(path));
// the two signals tell the same to anyone listening.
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
    Accessible.name: tip.text
    hoverEnabled: true

    readonly property alias toolTip: tip

    ZelmoraToolTip {
        id: tip
        objectName: "backToolTip"
        text: "بازگشت"
        visible: root.hovered
    }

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

    function goBack() {
        const poppable = router ? router.canPop() : Router.canPop;
        if (poppable) {
            if (router)
                router.pop();
            else
                Router.pop();
            popRequested();
        } else {
            if (router)
                router.go(RoutePaths.main);
            else
                Router.go(RoutePaths.main);
            goRequested(RoutePaths.main);
        }
    }

    onClicked: goBack()
}
