import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// The top bar: product name (home), three centre links, and at the far end search, notifications and
// the account area. Every control replaces the main area's page.
Rectangle {
    id: root

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.desktopHeaderBorderColor
    }

    Text {
        id: brand
        objectName: "headerBrand"
        anchors.left: parent.left
        anchors.leftMargin: Theme.space24
        anchors.verticalCenter: parent.verticalCenter
        text: "زلمورا"
        textFormat: Text.PlainText
        color: Theme.desktopInkColor
        font.pixelSize: Theme.fontSize19
        font.bold: true
        // The home link beside it takes the keyboard; this one only the pointer.
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: MainLayout.go(RoutePaths.main)
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: MainLayout.go(RoutePaths.main)
        }
    }

    Row {
        objectName: "headerLinks"
        anchors.centerIn: parent
        spacing: Theme.space28
        Repeater {
            model: [
                { label: "خانه", route: RoutePaths.main },
                { label: "جستجو", route: RoutePaths.search },
                { label: "دسته‌بندی", route: RoutePaths.genresList }
            ]
            delegate: FocusableButton {
                required property var modelData
                objectName: "headerLink:" + modelData.route
                readonly property bool selected: MainLayout.state.path === modelData.route
                readonly property alias text: linkText.text
                width: linkText.implicitWidth
                height: linkText.implicitHeight
                radius: Theme.radius4
                accessibleName: modelData.label
                onClicked: MainLayout.go(modelData.route)
                Text {
                    id: linkText
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: parent.selected ? Theme.desktopInkColor : Theme.desktopMutedColor
                    font.pixelSize: Theme.fontSize15
                    font.weight: parent.selected ? Font.DemiBold : Font.Normal
                }
            }
        }
    }

    Row {
        objectName: "headerActions"
        anchors.right: parent.right
        anchors.rightMargin: Theme.space16
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space8

        HeaderIconButton {
            objectName: "headerSearch"
            icon: "header_search.svg"
            accessibleName: "جستجو"
            onClicked: MainLayout.go(RoutePaths.search)
        }
        HeaderIconButton {
            objectName: "headerBell"
            icon: "header_bell.svg"
            accessibleName: "اعلان‌ها"
            onClicked: MainLayout.go(RoutePaths.notifications)
            Rectangle {
                objectName: "unreadDot"
                visible: MainLayout.state.haveUnreadNotif
                // Top-left corner, whatever the reading direction.
                LayoutMirroring.enabled: false
                x: 10
                y: 10
                width: 8
                height: 8
                radius: Theme.radius4
                color: Theme.blueColor
            }
        }
        HeaderFilledButton {
            objectName: "headerSignIn"
            anchors.verticalCenter: parent.verticalCenter
            visible: !MainLayout.state.signedIn
            text: "ورود / ثبت‌نام"
            onClicked: MainLayout.go(RoutePaths.auth)
        }
        HeaderFilledButton {
            objectName: "headerSubscribe"
            anchors.verticalCenter: parent.verticalCenter
            visible: MainLayout.state.signedIn
            text: "خرید اشتراک"
            onClicked: MainLayout.go(RoutePaths.subscription)
        }
        Loader {
            objectName: "headerProfileLoader"
            anchors.verticalCenter: parent.verticalCenter
            active: MainLayout.state.signedIn
            // An emptied loader keeps the avatar's size; hidden, the row leaves no gap for it.
            visible: active
            sourceComponent: HeaderProfileButton {}
        }
    }
}
