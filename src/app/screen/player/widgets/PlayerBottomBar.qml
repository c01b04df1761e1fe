import QtQuick
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.player

// The control bar: the next-episode pill, the times around the seek bar, and the buttons in three
// groups. The buttons that anchor a menu are reachable by name.
Item {
    id: root

    required property PlayerSession session
    // Whether Tab reaches the buttons (not while a panel or a menu over them has the keyboard).
    property bool tabStops: true
    readonly property Item speedButton: speedButtonItem
    readonly property Item subtitleButton: subtitleButtonItem
    readonly property Item audioButton: audioButtonItem
    readonly property Item qualityButton: qualityButtonItem

    signal episodesClicked()
    signal speedClicked()
    signal subtitleClicked()
    signal audioClicked()
    signal qualityClicked()

    implicitHeight: column.implicitHeight + 28

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.black80 }
        }
    }

    // Taps that hit no button stop here.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.space24
        anchors.rightMargin: Theme.space24
        anchors.bottomMargin: Theme.space14
        spacing: Theme.space6

        // The next-episode pill, at the right end; it grows in and out.
        Item {
            width: parent.width
            height: pill.height * pill.grow
            clip: true

            Rectangle {
                id: pill
                objectName: "playerNextEpisodePill"
                property real grow: root.session.controls.nextEpisodeShown ? 1 : 0
                Behavior on grow { NumberAnimation { duration: 220 } }
                visible: grow > 0
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 40
                width: pillRow.implicitWidth + 28
                radius: Theme.radius20
                color: "white"

                Text {
                    id: pillRow
                    anchors.centerIn: parent
                    text: "پخش قسمت بعد"
                    textFormat: Text.PlainText
                    color: "black"
                    font.family: Theme.danaFamily
                    font.pixelSize: Theme.fontSize14
                    font.weight: Font.DemiBold
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.session.skipNextEpisode()
                }
                PlayerKeyFocus {
                    objectName: "playerNextEpisodeKey"
                    activeFocusOnTab: (root.tabStops && pill.visible) || activeFocus
                    name: "پخش قسمت بعد"
                    radius: Theme.radius20
                    onActivated: root.session.skipNextEpisode()
                }
            }
        }

        RowLayout {
            width: parent.width
            spacing: Theme.space12

            Text {
                objectName: "playerPositionText"
                text: root.session.formatDuration(root.session.positionMs)
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSize13
            }
            PlayerProgressBar {
                objectName: "playerProgressBar"
                Layout.fillWidth: true
                positionMs: root.session.positionMs
                durationMs: root.session.durationMs
                formatTime: ms => root.session.formatDuration(ms)
                onSeekRequested: seconds => root.session.seekToSeconds(seconds)
            }
            Text {
                objectName: "playerDurationText"
                text: root.session.formatDuration(root.session.durationMs)
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSize13
            }
        }

        Item {
            width: parent.width
            height: 44

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space4

                PlayerIconButton {

                    tabStop: root.tabStops
                    objectName: "playerLockButton"
                    icon: ZelmoraAssets.image("player/player_lock.svg")
                    label: "قفل"
                    onClicked: root.session.controls.changeLockState()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerFitButton"
                    icon: ZelmoraAssets.image("player/player_fit_mode.svg")
                    label: "حالت تصویر"
                    onClicked: root.session.controls.cycleAspectRatio()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerVolumeButton"
                    icon: ZelmoraAssets.image("player/player_volume.svg")
                    label: "صدا"
                    opacity: root.session.volume > 0 ? 1 : 0.5
                    onClicked: root.session.setVolume(root.session.volume > 0 ? 0 : 100)
                }
                PlayerVolumeSlider {
                    objectName: "playerVolumeSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    volume: root.session.volume
                    onVolumeRequested: volume => root.session.setVolume(volume)
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerNextButton"
                    visible: root.session.isSeries
                    icon: ZelmoraAssets.image("player/player_skip_next.svg")
                    label: "قسمت بعد"
                    onClicked: root.session.skipNextEpisode()
                }
            }

            Row {
                anchors.centerIn: parent
                spacing: Theme.space12

                PlayerIconButton {

                    tabStop: root.tabStops
                    objectName: "playerReplayButton"
                    icon: ZelmoraAssets.image("player/player_rewind_10.svg")
                    label: "۱۰ ثانیه عقب | ←"
                    onClicked: root.session.replay10()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerPlayButton"
                    size: 52
                    iconSize: 30
                    icon: root.session.playing ? ZelmoraAssets.image("player/player_pause.svg")
                                               : ZelmoraAssets.image("player/player_play.svg")
                    label: root.session.playing ? "توقف | Space" : "پخش | Space"
                    onClicked: root.session.togglePlayPause()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerForwardButton"
                    icon: ZelmoraAssets.image("player/player_forward_10.svg")
                    label: "۱۰ ثانیه جلو | →"
                    onClicked: root.session.forward10()
                }
            }

            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space4

                PlayerIconButton {

                    tabStop: root.tabStops
                    objectName: "playerEpisodesButton"
                    visible: root.session.isSeries
                    icon: ZelmoraAssets.image("player/player_layers.svg")
                    label: "قسمت ها"
                    onClicked: root.episodesClicked()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    id: speedButtonItem
                    objectName: "playerSpeedButton"
                    icon: ZelmoraAssets.image("player/player_speed.svg")
                    label: "سرعت"
                    onClicked: root.speedClicked()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    id: subtitleButtonItem
                    objectName: "playerSubtitleButton"
                    visible: root.session.tracksLoaded
                    icon: ZelmoraAssets.image("player/player_subtitles.svg")
                    label: "زیرنویس"
                    onClicked: root.subtitleClicked()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    id: audioButtonItem
                    objectName: "playerAudioButton"
                    visible: root.session.tracksLoaded && root.session.menus.audioTracks.count >= 2
                    icon: ZelmoraAssets.image("player/player_mic.svg")
                    label: "دوبله"
                    onClicked: root.audioClicked()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    id: qualityButtonItem
                    objectName: "playerQualityButton"
                    visible: !root.session.isLocalPlayback
                    icon: ZelmoraAssets.image("player/player_quality.svg")
                    label: "کیفیت"
                    badge: root.session.qualityCode
                    onClicked: root.qualityClicked()
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerSettingsButton"
                    icon: ZelmoraAssets.image("player/player_settings.svg")
                    label: "تنظیمات"
                    onClicked: root.session.controls.settingsPanelOpen = !root.session.controls.settingsPanelOpen
                }
                PlayerIconButton {
                    tabStop: root.tabStops
                    objectName: "playerFullScreenButton"
                    icon: root.session.controls.fullScreen ? ZelmoraAssets.image("player/player_quit_full_screen.svg")
                                                  : ZelmoraAssets.image("player/player_fullscreen.svg")
                    label: root.session.controls.fullScreen ? "خروج از تمام‌صفحه | Enter" : "تمام‌صفحه | Enter"
                    onClicked: root.session.controls.toggleFullScreen()
                }
            }
        }
    }
}
