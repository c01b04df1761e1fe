import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// The avatar of the top bar and its hover panel: subscription, user, account menu and sign-out.
Item {
    id: root
    objectName: "headerProfileButton"

    implicitWidth: 32
    implicitHeight: 32

    ProfileHoverController {
        id: hover
        onPanelShownChanged: {
            if (panelShown)
                panel.placeAndOpen()
            else
                panel.close()
        }
    }
    readonly property alias hover: hover
    readonly property alias panel: panel

    HeaderAvatar {
        id: avatar
        objectName: "headerAvatar"
        size: 32
    }

    // Entering the panel is delivered before leaving the avatar, so each leave asks whether the
    // pointer is still over either of them instead of hiding outright.
    function pointerOver() {
        return avatarArea.hovered || (panel.visible && (panelHover.hovered || contentHover.hovered))
    }
    // The keyboard on the avatar or in the panel keeps it open as the pointer does.
    function keyboardInside() {
        return avatarArea.activeFocus || (panel.visible && panel.activeFocus)
    }
    function pointerLeft() {
        if (!pointerOver() && !keyboardInside())
            hover.scheduleHide()
    }
    function focusMoved() {
        // Asked once the focus has settled on its new item.
        Qt.callLater(function() {
            if (root.keyboardInside())
                hover.keepOpen()
            else
                root.pointerLeft()
        })
    }

    FocusableButton {
        id: avatarArea
        objectName: "headerAvatarButton"
        anchors.fill: parent
        radius: width / 2
        accessibleName: "حساب کاربری"
        onHoveredChanged: hovered ? hover.keepOpen() : root.pointerLeft()
        onActiveFocusChanged: root.focusMoved()
        // Down walks into the open panel's menu.
        Keys.onDownPressed: {
            if (panel.visible)
                firstMenuItem.forceActiveFocus(Qt.TabFocusReason)
        }
        onClicked: {
            hover.hide()
            MainLayout.go(RoutePaths.profile)
        }
    }

    Popup {
        id: panel
        objectName: "profilePanel"
        parent: Overlay.overlay
        modal: false
        padding: Theme.space14
        width: 280
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onClosed: hover.hide()

        function placeAndOpen() {
            if (!root.visible || root.width <= 0 || !parent)
                return
            // Left edge 8 left of the avatar's, top 10 below its bottom, in the overlay's coordinates.
            const p = root.mapToItem(parent, 0, 0)
            x = p.x - 8
            y = p.y + root.height + 10
            open()
        }

        background: Rectangle {
            color: Theme.color17171C
            radius: Theme.radius14
            border.color: Theme.color26262E
            // The padding around the content counts as the panel too.
            HoverHandler {
                id: panelHover
                onHoveredChanged: hovered ? hover.keepOpen() : root.pointerLeft()
            }
        }

        contentItem: Column {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            spacing: Theme.space12
            onActiveFocusChanged: root.focusMoved()
            // Escape closes the panel and gives the keyboard back to the avatar.
            Keys.onEscapePressed: {
                hover.hide()
                avatarArea.forceActiveFocus(Qt.TabFocusReason)
            }

            HoverHandler {
                id: contentHover
                onHoveredChanged: hovered ? hover.keepOpen() : root.pointerLeft()
            }

            SubscriptionCard {
                width: parent.width
                onNavigate: route => root.navigate(route)
            }

            Row {
                objectName: "userRow"
                width: parent.width
                spacing: Theme.space10
                HeaderAvatar {
                    size: 36
                }
                Text {
                    objectName: "panelUserName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36 - chip.width - 20
                    text: MainLayout.state.userName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: "white"
                    font.pixelSize: Theme.fontSize14
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    id: chip
                    anchors.verticalCenter: parent.verticalCenter
                    width: chipText.implicitWidth + 14
                    height: 22
                    radius: Theme.radius11
                    color: MainLayout.state.vipActive ? Qt.rgba(0.3, 0.8, 0.4, 0.18) : Qt.rgba(1, 1, 1, 0.08)
                    Text {
                        id: chipText
                        anchors.centerIn: parent
                        text: MainLayout.state.subscriptionChip
                        textFormat: Text.PlainText
                        color: MainLayout.state.vipActive ? Theme.color5FD37A : Theme.desktopMutedColor
                        font.pixelSize: Theme.fontSize11
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Qt.rgba(1, 1, 1, 0.08)
            }

            Column {
                width: parent.width
                spacing: Theme.space2
                HeaderMenuItem { id: firstMenuItem; width: parent.width; label: "حساب کاربری"; svgIcon: "player/player_settings_outline.svg"; onTap: root.navigate(RoutePaths.profile) }
                HeaderMenuItem { width: parent.width; label: "علاقه مندی ها"; svgIcon: "sidebar/ic_heart.svg"; onTap: root.navigate(RoutePaths.watchlist) }
                HeaderMenuItem { width: parent.width; label: "مشاهده های اخیر"; svgIcon: "sidebar/ic_eye.svg"; onTap: root.navigate(RoutePaths.recentlyViewed) }
                HeaderMenuItem { width: parent.width; label: "لیست های من"; svgIcon: "sidebar/ic_bookmark.svg"; onTap: root.navigate(RoutePaths.userLists) }
                HeaderMenuItem { width: parent.width; label: "پشتیبانی"; svgIcon: "sidebar/ic_support.svg"; onTap: root.navigate(RoutePaths.tickets) }
                HeaderMenuItem { objectName: "menuSignOut"; width: parent.width; label: "خروج"; svgIcon: "ic_logout.svg"; onTap: root.signOut() }
            }
        }
    }

    function navigate(route) {
        hover.hide()
        MainLayout.go(route)
    }

    function signOut() {
        hover.hide()
        const dialog = confirmComponent.createObject(Overlay.overlay)
        dialog.answered.connect(function (yes) {
            // The avatar may be gone by now (signed out elsewhere).
            if (yes && root)
                MainLayout.signOut()
        })
        root.signOutQuestion = dialog
        dialog.open()
    }

    // The sign-out question while it exists (a typed property lets go of it when it is destroyed),
    // made over the window: it goes when the header does, as the main layout may be left while it
    // is open (the sign-in running out).
    property ConfirmDialog signOutQuestion: null
    function dropSignOutQuestion() {
        if (root.signOutQuestion)
            root.signOutQuestion.close()
    }
    onVisibleChanged: {
        if (!visible)
            dropSignOutQuestion()
    }
    Component.onDestruction: dropSignOutQuestion()

    Component {
        id: confirmComponent
        ConfirmDialog {
            objectName: "logoutConfirmDialog"
            namePrefix: "logout"
            // "خیر" filled at the right, "بله" as red text beside it.
            look: ConfirmDialog.SafeFirst
            message: "آیا می‌خواهید از حساب کاربری خود خارج شوید؟"
            destroyOnClose: true
        }
    }
}
