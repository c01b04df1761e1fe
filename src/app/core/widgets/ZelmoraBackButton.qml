import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The square back button: pops the route when the router can, else goes to RoutePaths.main. Goes through the
// application's router unless `router` names another (an object with canPop(), pop() and go(path));
// the two signals tell the same to anyone listening. Tab passes it by: Escape does the same.
FocusableButton {
    id: root

    property var router: null

    signal popRequested()
    signal goRequested(string path)

    look: FocusableButton.Icon
    icon: ZelmoraAssets.image("arrow_left.svg")
    // Right to left, "back" points the other way.
    iconMirrored: root.LayoutMirroring.enabled
    fill: Theme.white10
    hoverFill: Theme.white20
    activeFocusOnTab: false
    accessibleName: tip.text

    readonly property alias toolTip: tip

    ZelmoraToolTip {
        id: tip
        objectName: "backToolTip"
        text: "بازگشت"
        visible: root.hovered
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
