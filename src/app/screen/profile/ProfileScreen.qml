import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.profile

// The account page: header, dedicated address, and five tabs (overview, profile edit, security and
// settings, playback, TV sign-in).
Rectangle {
    id: root
    objectName: "profileScreen"

    property RoutePage routePage
    readonly property ProfileBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null
    readonly property bool busy: !!page && page.isBusy

    // overview, edit, settings, playback, tvLogin
    property int tab: 0
    property bool autoplay: true
    property var loadingDialog: null

    function confirm(question, onYes) {
        const dialog = confirmComponent.createObject(Overlay.overlay, { message: question })
        dialog.answered.connect(function (yes) {
            if (yes && root.bloc)
                onYes()
        })
        // Made over the window, it goes with the page: the page may be left while it is open (a link
        // from outside, the sign-in running out).
        if (root.bloc)
            root.bloc.closed.connect(dialog.close)
        dialog.open()
        return dialog
    }
    function confirmLogout() {
        return confirm("آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟", function () { root.bloc.logout() })
    }
    function confirmDeleteDevice(position) {
        return confirm(position === -1 ? "آیا می\u200cخواهید از همه دستگاه\u200cها خارج شوید؟"
                                       : "آیا می\u200cخواهید از این دستگاه خارج شوید؟",
                       function () { root.bloc.deleteDevice(position) })
    }
    function pickDownloadDirectory(current) {
        folderDialog.currentFolder = ProfileView.initialFolder(current)
        folderDialog.open()
    }
    // A folder chosen in the dialog.
    function folderChosen(path) {
        if (path !== "" && root.bloc)
            root.bloc.updateDownloadDirectory(path)
    }

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }
    Component.onDestruction: {
        if (root.loadingDialog)
            root.loadingDialog.close()
    }

    // The loading dialog stands for the busy period: opened once, closed when it ends.
    onBusyChanged: {
        if (busy && !loadingDialog) {
            loadingDialog = ZelmoraDialogs.showLoadingDialog(root)
        } else if (!busy && loadingDialog) {
            loadingDialog.close()
            loadingDialog = null
        }
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message)
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
            else if (effect.kind === EffectKind.Navigate)
                Router.go(effect.route)
        }
    }

    Component {
        id: confirmComponent
        ConfirmDialog {
            objectName: "profileConfirmDialog"
            // Sign-out and leaving devices: "خیر" filled at the right, "بله" as red text beside it.
            look: ConfirmDialog.SafeFirst
            destroyOnClose: true
            restoreFocus: true
        }
    }

    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        acceptLabel: "انتخاب"
        onAccepted: root.folderChosen(ProfileView.localPath(selectedFolder))
    }

    LoadingWidget {
        objectName: "profileLoading"
        anchors.centerIn: parent
        visible: !root.page || root.page.isInitial
    }

    TextButton {
        objectName: "profileRetry"
        anchors.centerIn: parent
        visible: !!root.page && root.page.showsRetry
        label: "تلاش مجدد"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize16
        onClicked: root.bloc.load()
    }

    Flickable {
        id: scroller
        objectName: "profilePage"
        anchors.fill: parent
        visible: !!root.page && root.page.showsPage
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        RevealFocus {
            flickable: scroller
        }

        Column {
            id: content
            y: 24
            width: Math.min(1180, scroller.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space20

            ProfileHero {
                width: parent.width
                page: root.page
                onLogoutRequested: root.confirmLogout()
                onRetryRequested: root.bloc.load()
            }

            // Dedicated address.
            Rectangle {
                objectName: "domainBanner"
                width: parent.width
                height: 56
                radius: Theme.radius14
                color: Theme.color14299BF6
                border.width: 1
                border.color: Theme.color33299BF6
                Row {
                    anchors { left: parent.left; leftMargin: Theme.space18; verticalCenter: parent.verticalCenter }
                    spacing: Theme.space12
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20; height: 20
                        sourceSize: Qt.size(40, 40)
                        source: ZelmoraAssets.image("header_bell.svg")
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "آدرس اختصاصی و بدون فیلتر شما:"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: domain.implicitWidth + 24
                        height: 30
                        radius: Theme.radius8
                        color: Theme.fieldColor
                        Text {
                            id: domain
                            objectName: "domainText"
                            anchors.centerIn: parent
                            text: root.page && root.page.hasDashboard ? root.page.dashboard.specialDomain : ""
                            textFormat: Text.PlainText
                            color: Theme.blueColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize14
                        }
                    }
                }
            }

            // Tabs.
            Flow {
                objectName: "profileTabs"
                width: parent.width
                spacing: Theme.space10
                Repeater {
                    model: ["نمای کلی", "ویرایش اطلاعات", "امنیت و تنظیمات", "تنظیمات پخش", "ورود تلویزیون"]
                    delegate: Rectangle {
                        required property string modelData
                        required property int index
                        readonly property bool selected: root.tab === index
                        objectName: "profileTab"
                        width: tabText.implicitWidth + 36
                        height: 40
                        radius: Theme.radius20
                        color: selected ? Theme.blueColor : Theme.panelColor
                        border.width: activeFocus ? 2 : (selected ? 0 : 1)
                        border.color: activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.16)
                        Text {
                            id: tabText
                            anchors.centerIn: parent
                            text: modelData
                            color: parent.selected ? "white" : Theme.white80
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize14
                            font.weight: parent.selected ? Font.Bold : Font.Normal
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.tab = index
                        }
                        // Reached by Tab; Space or Enter selects it.
                        activeFocusOnTab: true
                        Keys.onSpacePressed: root.tab = index
                        Keys.onReturnPressed: root.tab = index
                        Keys.onEnterPressed: root.tab = index
                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData
                        Accessible.selected: selected
                        Accessible.onPressAction: root.tab = index
                    }
                }
            }

            Loader {
                id: tabContent
                objectName: "profileTabContent"
                width: parent.width
                sourceComponent: [overviewTab, editTab, settingsTab, playbackTab, tvTab][root.tab]
            }
        }
    }

    Component {
        id: overviewTab
        ProfileOverviewTab { width: tabContent.width; page: root.page; bloc: root.bloc }
    }
    Component {
        id: editTab
        ProfileEditTab { width: tabContent.width; page: root.page; bloc: root.bloc }
    }
    Component {
        id: settingsTab
        ProfileSettingsTab {
            width: tabContent.width
            page: root.page
            bloc: root.bloc
            onPickFolderRequested: (current) => root.pickDownloadDirectory(current)
            onDeleteDeviceRequested: (position) => root.confirmDeleteDevice(position)
        }
    }
    Component {
        id: playbackTab
        ProfilePlaybackTab {
            width: tabContent.width
            page: root.page
            bloc: root.bloc
            autoplay: root.autoplay
            onAutoplayToggled: root.autoplay = !root.autoplay
        }
    }
    Component {
        id: tvTab
        ProfileTvLoginTab { width: tabContent.width; bloc: root.bloc }
    }
}
