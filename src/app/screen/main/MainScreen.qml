import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// The frame around every page of the main area: the top bar over the page, the sidebar at the right
// edge. Resting the pointer on the sidebar widens it and slides the content left; the content keeps
// its width, so the page is not laid out again while the sidebar moves.
Rectangle {
    id: root
    objectName: "mainScreen"

    // Routed pages of the shell are placed in here.
    property alias contentArea: pageArea
    readonly property alias animation: anim

    color: Theme.desktopBgColor
    clip: true

    SidebarAnimation {
        id: anim
    }

    // The layout's one-off effects: where to go. The loading dialog stays while a sign-out runs.
    property var signOutDialog: null
    readonly property bool signingOut: MainLayout.state.signingOut
    onSigningOutChanged: {
        if (signingOut && !signOutDialog) {
            signOutDialog = ZelmoraDialogs.showLoadingDialog(root)
        } else if (!signingOut && signOutDialog) {
            signOutDialog.close()
            signOutDialog = null
        }
    }
    Connections {
        target: MainLayout
        function onEffect(effect) {
            if (effect.kind === EffectKind.Navigate)
                Router.go(effect.route)
        }
    }

    MainSidebar {
        id: sidebar
        objectName: "mainSidebar"
        x: root.width - width
        y: 0
        width: anim.sidebarWidth
        height: root.height
        animation: anim
        // Declared first so that Tab starts at the right edge; drawn above the content all the same.
        z: 1

        HoverHandler {
            onHoveredChanged: anim.hovered = hovered
        }
    }

    Item {
        id: contentColumn
        objectName: "mainContent"
        x: anim.contentX
        y: 0
        width: Math.max(0, root.width - 80)
        height: root.height

        MainHeader {
            id: header
            objectName: "mainHeader"
            visible: MainLayout.state.showsHeader
            width: parent.width
            height: visible ? 54 : 0
        }

        Item {
            id: pageArea
            objectName: "shellContent"
            y: header.height
            width: parent.width
            height: parent.height - header.height
        }
    }

}
