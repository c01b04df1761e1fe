import QtQuick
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
        color: "#111115"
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

        Column {
            id: mainColumn
            width: parent.width
            // Centred while the items fit.
            y: Math.max(0, (mainArea.height - height) / 2)
            spacing: 16

            Repeater {
                model: MainLayout.state.mainItems
                delegate: SidebarNavItem {
                    required property var modelData
                    width: mainColumn.width
                    item: modelData
                    labelOpacity: root.labelOpacity
                    selected: MainLayout.isSelected(MainLayout.state.path, modelData.route)
                    onClicked: MainLayout.openItem(modelData.route)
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
        spacing: 16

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
