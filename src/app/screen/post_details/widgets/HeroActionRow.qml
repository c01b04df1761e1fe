import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main
import Zelmora.screen.post_details

// The action row: the primary play button, the episode list of a series, download, watch status,
// the watch list and share. Placeholders stand for it while the record loads.
Flow {
    id: root
    objectName: "heroActionRow"

    property var hero: null
    readonly property var view: hero ? hero.view : null
    readonly property bool loading: hero ? hero.loading : true
    readonly property bool isSeries: view ? view.isSeries : false
    // Decided when the row is drawn; a tap acts on this decision.
    readonly property bool canContinue: view ? view.canContinueWatch : false
    readonly property bool watchlistBusy: view ? view.isWatchlistLoading : false
    readonly property bool signedIn: MainLayout.state.signedIn

    spacing: Theme.space8

    function snack(message) { ZelmoraSnackbar.show(root, message) }

    function toggleWatchlist() {
        if (root.watchlistBusy || !hero.launcher.bloc)
            return
        if (!root.signedIn) {
            snack("برای افزودن به علاقه\u200cمندی\u200cها ابتدا وارد حساب کاربری شوید")
            return
        }
        hero.launcher.bloc.toggleWatchlist()
    }

    function openWatchStatus() {
        if (!root.signedIn) {
            snack("برای ثبت وضعیت تماشا ابتدا وارد حساب کاربری شوید")
            return
        }
        if (hero.hasRecord)
            hero.watchStatusRequested()
    }

    function share() {
        const link = hero.hasRecord ? hero.record.link : ""
        if (PostDetailsFormat.copyLink(link))
            snack("لینک کپی شد")
        else
            snack("لینک اشتراک\u200cگذاری موجود نیست")
    }

    Repeater {
        model: root.loading ? [168, 148, 112, 136, 196, 48] : []
        delegate: Shimmer {
            required property int modelData
            width: modelData
            height: 48
            radius: Theme.radius12
        }
    }

    HeroButton {
        objectName: "primaryButton"
        visible: !root.loading
        primary: true
        label: root.canContinue ? "ادامه تماشا" : "تماشای آنلاین"
        icon: "hero_play_circle.svg"
        onTapped: hero.launcher.primaryAction(root.canContinue)
    }
    HeroButton {
        objectName: "episodesButton"
        visible: !root.loading && root.isSeries
        label: "لیست قسمت ها"
        icon: "hero_video_library.svg"
        onTapped: hero.launcher.openOnlinePlay()
    }
    HeroButton {
        objectName: "downloadButton"
        visible: !root.loading
        label: "دانلود"
        icon: "hero_download.svg"
        onTapped: hero.downloadRequested()
    }
    HeroButton {
        objectName: "watchStatusButton"
        visible: !root.loading
        label: "وضعیت تماشا"
        icon: "hero_eye.svg"
        onTapped: root.openWatchStatus()
    }
    HeroButton {
        objectName: "watchlistButton"
        visible: !root.loading
        label: "افزودن به علاقه مندی ها"
        icon: root.view && root.view.isInWatchlist ? "hero_heart_filled.svg" : "hero_heart.svg"
        busy: root.watchlistBusy
        onTapped: root.toggleWatchlist()
    }
    HeroButton {
        objectName: "shareButton"
        visible: !root.loading
        square: true
        icon: "hero_share.svg"
        // An icon alone: named for the keyboard and screen readers.
        label: "اشتراک\u200cگذاری"
        onTapped: root.share()
    }

    component HeroButton: Rectangle {
        id: button
        property string label
        property string icon
        property bool primary: false
        property bool busy: false
        property bool square: false
        signal tapped()
        width: square ? 48 : buttonRow.width + 32
        height: 48
        radius: Theme.radius12
        activeFocusOnTab: visible
        Keys.onSpacePressed: if (!button.busy) button.tapped()
        Keys.onReturnPressed: if (!button.busy) button.tapped()
        Keys.onEnterPressed: if (!button.busy) button.tapped()
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.onPressAction: if (!button.busy) button.tapped()
        color: primary ? Theme.blueColor : (area.containsMouse ? Theme.white18 : Theme.white12)
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: Theme.space8
            Image {
                visible: !button.busy
                width: 22; height: 22; sourceSize: Qt.size(44, 44)
                anchors.verticalCenter: parent.verticalCenter
                source: ZelmoraAssets.image(button.icon)
            }
            HeroSpinner {
                visible: button.busy
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                visible: !button.square
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize15
                font.weight: button.primary ? Font.DemiBold : Font.Normal
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: !button.busy
            cursorShape: Qt.PointingHandCursor
            onClicked: button.tapped()
        }
        FocusRing {}
    }
}
