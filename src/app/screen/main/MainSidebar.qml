import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// The navigation column: logo, the main items and, signed in, the account items. What it shows
// follows the expansion of `animation`, the account state and the current path.
Item {
    id: root

    property SidebarAnimation animation
    readonly property real labelOpacity: animation ? animation.labelOpacity : 0
    readonly property real padding: animation ? animation.horizontalPadding : 8

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // Dark column; only the two corners facing the content are rounded (the rest runs off the frame).
    Rectangle {
        x: 0
        y: -radius
        width: root.width + radius + 1
        height: root.height + 2 * radius
        radius: root.animation ? root.animation.cornerRadius : 0
        color: Theme.color111115
        border.color: Theme.desktopSidebarBorderColor
        border.width: 1
    }

    Item {
        id: logo
        objectName: "sidebarLogo"
        x: root.padding
        y: 16
        width: root.width - 2 * root.padding
        height: 54
        clip: true

        Image {
            objectName: "logoMark"
            anchors.centerIn: parent
            width: 50
            height: 50
            sourceSize: Qt.size(100, 100)
            source: ZelmoraAssets.image("sidebar/logo_mark.png")
            opacity: root.animation ? root.animation.logoMarkOpacity : 1
            visible: opacity > 0
        }
        Image {
            objectName: "logoOpen"
            anchors.centerIn: parent
            width: 202
            height: 54
            sourceSize: Qt.size(404, 108)
            source: ZelmoraAssets.image("sidebar/logo_open.svg")
            opacity: root.animation ? root.animation.openLogoOpacity : 0
            visible: opacity > 0
        }
    }

    Flickable {
        id: mainArea
        objectName: "sidebarMainArea"
        x: root.padding
        y: logo.y + logo.height + 10
        width: root.width - 2 * root.padding
        height: accountColumn.y - y - (accountColumn.height > 0 ? 16 : 0)
        contentWidth: width
        contentHeight: mainColumn.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Items lie above or below the fold: the fades and the arrows say so.
        readonly property bool moreAbove: contentY > 1
        readonly property bool moreBelow: contentY + height < contentHeight - 1

        // Scrolls just enough to show the item whole.
        function reveal(item) {
            if (!item || !item.parent || contentHeight <= height)
                return
            const top = item.mapToItem(mainColumn, 0, 0).y + mainColumn.y
            const bottom = top + item.height
            if (top < contentY)
                contentY = Math.max(0, top)
            else if (bottom > contentY + height)
                contentY = Math.min(contentHeight - height, bottom - height)
        }

        ScrollIndicator.vertical: ScrollIndicator {
            objectName: "sidebarScrollIndicator"
            // Always drawn while the items do not fit, not only during a scroll.
            active: mainArea.contentHeight > mainArea.height
        }

        Column {
            id: mainColumn
            width: parent.width
            // Centred while the items fit.
            y: Math.max(0, (mainArea.height - height) / 2)
            spacing: Theme.space16

            Repeater {
                model: MainLayout.state.mainItems
                delegate: SidebarNavItem {
                    id: navItem
                    required property var modelData
                    width: mainColumn.width
                    item: modelData
                    labelOpacity: root.labelOpacity
                    selected: MainLayout.isSelected(MainLayout.state.path, modelData.route)
                    onClicked: MainLayout.openItem(modelData.route)
                    onActiveFocusChanged: if (activeFocus) mainArea.reveal(navItem)
                    // The page's own item stays in view when the page changes.
                    onSelectedChanged: if (selected) Qt.callLater(mainArea.reveal, navItem)
                    Component.onCompleted: if (selected) Qt.callLater(mainArea.reveal, navItem)
                }
            }
        }
    }

    // The fold's signs: a fade and an arrow at each edge behind which items lie; a click on an arrow
    // scrolls that way by most of the visible height.
    Repeater {
        model: [{ name: "sidebarMoreAbove", down: false }, { name: "sidebarMoreBelow", down: true }]
        delegate: Item {
            id: fold
            required property var modelData
            readonly property bool down: modelData.down
            objectName: modelData.name
            x: mainArea.x
            y: fold.down ? mainArea.y + mainArea.height - height : mainArea.y
            width: mainArea.width
            height: 36
            visible: fold.down ? mainArea.moreBelow : mainArea.moreAbove
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: fold.down ? Theme.color00111115 : Theme.color111115 }
                    GradientStop { position: 1; color: fold.down ? Theme.color111115 : Theme.color00111115 }
                }
            }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: fold.down ? parent.bottom : undefined
                anchors.top: fold.down ? undefined : parent.top
                width: 16
                height: 16
                sourceSize: Qt.size(32, 32)
                source: ZelmoraAssets.image(fold.down ? "ic_arrow_down.svg" : "ic_arrow_up.svg")
                opacity: 0.8
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    const step = mainArea.height * 0.8
                    mainArea.contentY = fold.down
                            ? Math.min(mainArea.contentHeight - mainArea.height, mainArea.contentY + step)
                            : Math.max(0, mainArea.contentY - step)
                }
            }
        }
    }

    Column {
        id: accountColumn
        objectName: "sidebarAccountItems"
        x: root.padding
        y: root.height - 16 - height
        width: root.width - 2 * root.padding
        spacing: Theme.space16

        Repeater {
            model: MainLayout.state.accountItems
            delegate: SidebarNavItem {
                required property var modelData
                width: accountColumn.width
                item: modelData
                labelOpacity: root.labelOpacity
                selected: MainLayout.isSelected(MainLayout.state.path, modelData.route)
                onClicked: MainLayout.openItem(modelData.route)
            }
        }
    }
}
