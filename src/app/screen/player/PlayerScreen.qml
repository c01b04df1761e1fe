import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.player

// The player: the picture over black in the whole window, the subtitle layer, and the controls over
// them; its own layout runs left to right (the header's texts and the panels right to left). It
// takes the keyboard when shown: Space plays or pauses, Enter goes full screen, the arrows jump
// 10 s, Escape leaves full screen, else the player, as Back does (through the session, which saves
// the progress first). An open menu, panel or chooser takes the keys instead: Escape closes the
// topmost one only, and the player's own keys wait until none is open. Tab reaches the buttons.
Rectangle {
    id: screen
    objectName: "playerScreen"

    property RoutePage routePage
    readonly property PlayerSession session: host.session
    property var resumeAlert: null
    property var seasonsAlert: null
    readonly property bool controlsVisible: session !== null && session.controls.shown && !session.controls.locked
    readonly property PlayerAnchorMenu anchorMenu: menuLayer
    // Tab goes round the player's own parts only.
    readonly property bool playerTabScope: true
    // A menu, the settings panel, the episode chooser or the resume offer is open over the picture.
    readonly property bool overlayOpen: menuLayer.open || seasonsAlert !== null || resumeAlert !== null
                                        || (session !== null && session.controls.settingsPanelOpen)

    color: "black"
    focus: true
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    PlayerScreenHost {
        id: host
        routePage: screen.routePage
    }

    MpvVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        engine: host.engine
    }

    PlayerSubtitleLayer {
        anchors.fill: parent
        lines: screen.session ? screen.session.subtitleLines : []
        textColor: screen.session ? screen.session.settings.style.color : "white"
        backgroundColor: screen.session ? screen.session.settings.style.background : "transparent"
        fontFamily: screen.session ? screen.session.settings.style.fontFamily : ""
        fontSize: (screen.session ? screen.session.settings.style.size : 30) * 1.4
        bottomDistance: (screen.session ? screen.session.settings.style.margin : 69) + (screen.controlsVisible ? 52 : 0)
    }

    // A tap plays or pauses, a double tap goes full screen; the single tap waits for a second one.
    function tapPicture() {
        screen.forceActiveFocus()
        if (screen.session && !screen.session.controls.locked)
            screen.session.togglePlayPause()
    }
    function doubleTapPicture() {
        screen.forceActiveFocus()
        if (screen.session)
            screen.session.controls.onFullScreenPointerToggle()
    }
    Timer {
        id: singleTap
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: screen.tapPicture()
    }

    MouseArea {
        objectName: "playerTapArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: singleTap.restart()
        onDoubleClicked: {
            singleTap.stop()
            screen.doubleTapPicture()
        }
    }

    Item {
        id: controls
        objectName: "playerControls"
        anchors.fill: parent
        visible: screen.session !== null && !screen.session.controls.locked && opacity > 0
        opacity: screen.session && screen.session.controls.shown ? 1 : 0
        enabled: screen.session !== null && screen.session.controls.shown
        Behavior on opacity { NumberAnimation { duration: 220 } }
        // Hidden controls take no keys: a button that had them gives them back to the screen.
        onEnabledChanged: {
            if (!enabled)
                Qt.callLater(screen.reclaimFocus)
        }

        PlayerHeader {
            id: header
            objectName: "playerHeader"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            title: screen.session ? screen.session.displayTitle : ""
            subtitle: screen.session ? screen.session.displaySubtitle : ""
            tabStops: !screen.overlayOpen
            onBackClicked: screen.session.leave()
        }

        Text {
            objectName: "playerStatusLabel"
            anchors.top: header.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            text: !screen.session ? "" : screen.session.controls.aspectLabel.length > 0 ? screen.session.controls.aspectLabel
                                                                                : screen.session.controls.seekLabel
            visible: text.length > 0
            textFormat: Text.PlainText
            color: "white"
            style: Text.Outline
            styleColor: Theme.black50
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize18
            font.weight: Font.DemiBold
        }

        PlayerBottomBar {
            id: bottomBar
            objectName: "playerBottomBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            session: screen.session
            tabStops: !screen.overlayOpen
            onEpisodesClicked: screen.showEpisodes()
            onSpeedClicked: screen.showSpeedMenu()
            onSubtitleClicked: screen.showSubtitleMenu()
            onAudioClicked: screen.showAudioMenu()
            onQualityClicked: screen.showQualityMenu()
        }
    }

    PlayerSettingsPanel {
        id: settingsPanel
        width: 433
        height: parent.height
        x: screen.session && screen.session.controls.settingsPanelOpen ? parent.width - width : parent.width
        // Shown from the moment it opens, so that it can take the keyboard while it slides in.
        visible: x < parent.width || (screen.session !== null && screen.session.controls.settingsPanelOpen)
        Behavior on x { NumberAnimation { duration: 280; easing.type: Easing.OutCubic } }
        textColorIndex: screen.session ? screen.session.settings.style.textColor : 0
        bgColorIndex: screen.session ? screen.session.settings.style.bgColor : 2
        fontIndex: screen.session ? screen.session.settings.style.font : 1
        subSize: screen.session ? screen.session.settings.style.size : 30
        subMargin: screen.session ? screen.session.settings.style.margin : 69
        speedIndex: screen.session ? screen.session.settings.speedIndex : 1
        fontFamilies: screen.session ? screen.session.settings.style.fontFamilies : []
        onTextColorChosen: index => screen.session.settings.chooseTextColor(index)
        onBgColorChosen: index => screen.session.settings.chooseBackground(index)
        onFontChosen: index => screen.session.settings.chooseFont(index)
        onSizeChanged: size => screen.session.settings.chooseSize(size)
        onMarginChanged: margin => screen.session.settings.chooseMargin(margin)
        onSpeedChosen: (index, rate) => screen.session.settings.chooseSpeed(index)
        onResetClicked: screen.session.settings.reset()
        onCloseClicked: screen.session.controls.settingsPanelOpen = false
    }

    PlayerIconButton {
        objectName: "playerUnlockButton"
        visible: screen.session !== null && screen.session.controls.locked
        x: 20
        y: 20
        icon: ZelmoraAssets.image("player/player_lock.svg")
        label: "باز کردن قفل"
        tooltipBelow: true
        onClicked: screen.session.controls.changeLockState()
    }

    BusyIndicator {
        objectName: "playerBuffering"
        anchors.centerIn: parent
        width: 56
        height: 56
        running: screen.session !== null && screen.session.buffering
        visible: running
        palette.dark: Theme.blueColor
    }

    PlayerAnchorMenu {
        id: menuLayer
        fallbackFocus: screen
    }

    PlayerKeyFocus {
        id: tabber
        visible: false
        activeFocusOnTab: false
        Accessible.ignored: true
    }

    // The keyboard comes back to the screen when what had it went away (hidden controls, a closed
    // panel).
    function reclaimFocus() {
        const focused = screen.Window.activeFocusItem
        if (!focused || !focused.visible || !focused.enabled || focused === screen.Window.window.contentItem)
            screen.forceActiveFocus()
    }

    // A button reached with Tab shows the controls, as the pointer does.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() {
            const focused = screen.Window.activeFocusItem
            if (!screen.session || !focused || focused === screen)
                return
            for (let at = focused; at; at = at.parent) {
                if (at === controls) {
                    screen.session.controls.onPointerActivity()
                    return
                }
            }
        }
    }

    Connections {
        target: screen.session ? screen.session.controls : null
        function onSettingsPanelOpenChanged() {
            if (screen.session.controls.settingsPanelOpen) {
                settingsPanel.forceActiveFocus()
            } else {
                for (let at = screen.Window.activeFocusItem; at; at = at.parent) {
                    if (at === settingsPanel) {
                        screen.forceActiveFocus()
                        return
                    }
                }
            }
        }
    }

    // Pointer: any move shows the controls; hidden with them unless locked. The middle button goes
    // full screen wherever it is pressed.
    HoverHandler {
        id: hover
        cursorShape: screen.session && !screen.session.controls.shown && !screen.session.controls.locked
                     ? Qt.BlankCursor : Qt.ArrowCursor
        // Hover events also come while the pointer rests (the scene sends them as items move):
        // only a move counts.
        property point last: Qt.point(-1, -1)
        onPointChanged: {
            const at = point.scenePosition
            if (at.x === last.x && at.y === last.y)
                return
            last = at
            if (screen.session)
                screen.session.controls.onPointerActivity()
        }
        onHoveredChanged: {
            if (hovered && screen.session)
                screen.session.controls.onPointerActivity()
        }
    }
    TapHandler {
        acceptedButtons: Qt.MiddleButton
        onTapped: screen.doubleTapPicture()
    }

    // --- menus -----------------------------------------------------------------------------------

    function showQualityMenu() {
        const session = screen.session
        const labels = session.menus.qualityLabels()
        if (labels.length === 0)
            return
        const wasPlaying = session.menus.pause()
        menuLayer.show(bottomBar.qualityButton, session.menus.qualitySelected(), labels, "", 2, choice => {
            if (!screen.session)
                return
            if (choice === null || choice < 0)
                screen.session.menus.resume(wasPlaying)
            else
                screen.session.menus.chooseQuality(choice, wasPlaying)
        })
    }

    function showAudioMenu() {
        const session = screen.session
        if (session.menus.audioTracks.count < 2)
            return
        const wasPlaying = session.menus.pause()
        menuLayer.show(bottomBar.audioButton, session.menus.audioSelected(), session.menus.audioLabels(), "", 6, choice => {
            if (!screen.session)
                return
            screen.session.menus.resume(wasPlaying)
            if (choice !== null && choice >= 0)
                screen.session.menus.chooseAudio(choice)
        })
    }

    function showSubtitleMenu() {
        const session = screen.session
        const wasPlaying = session.menus.pause()
        menuLayer.show(bottomBar.subtitleButton, session.menus.subtitleSelected(), session.menus.subtitleLabels(),
                        "بارگذاری از دستگاه", 6, choice => {
            if (!screen.session)
                return
            screen.session.menus.resume(wasPlaying)
            if (choice === -1)
                subtitleFileDialog.open()
            else if (choice !== null)
                screen.session.menus.chooseSubtitle(choice)
        })
    }

    function showSpeedMenu() {
        const session = screen.session
        const wasPlaying = session.menus.pause()
        menuLayer.show(bottomBar.speedButton, session.menus.speedSelected(), session.menus.speedLabels(), "", 2, choice => {
            if (!screen.session)
                return
            screen.session.menus.resume(wasPlaying)
            if (choice !== null && choice >= 0)
                screen.session.menus.chooseSpeedRow(choice)
        })
    }

    FileDialog {
        id: subtitleFileDialog
        objectName: "playerSubtitleFileDialog"
        title: "بارگذاری از دستگاه"
        fileMode: FileDialog.OpenFile
        // The patterns are isolated left to right (U+2066, closed by the end of the line) so that they
        // keep their order after the Persian word; the filter still ends with its ")" as the dialog's
        // parser expects.
        nameFilters: ["زیرنویس " + String.fromCharCode(0x2066) + "(*.srt *.vtt *.ass *.ssa *.sub)"]
        onAccepted: {
            if (screen.session)
                screen.session.menus.loadSubtitleFile(selectedFile.toString())
            screen.forceActiveFocus()
        }
        onRejected: screen.forceActiveFocus()
    }

    // --- episode chooser -------------------------------------------------------------------------

    Component {
        id: seasonsAlertComponent
        PlayerSeasonsAlert {}
    }

    function showEpisodes() {
        const session = screen.session
        if (!session || !session.isSeries || screen.seasonsAlert)
            return
        const alert = seasonsAlertComponent.createObject(screen, {
            session: session,
            selectionCallback: (season, episode, type) => {
                if (screen.session)
                    screen.session.selectEpisode(season, episode, type)
            }
        })
        screen.seasonsAlert = alert
        alert.closed.connect(() => {
            screen.seasonsAlert = null
            alert.destroy()
            screen.forceActiveFocus()
        })
    }

    // --- keys ------------------------------------------------------------------------------------

    // The topmost open overlay closes (answering as a tap outside it would).
    function closeTopOverlay() {
        if (screen.resumeAlert)
            screen.resumeAlert.answer(false)
        else if (screen.seasonsAlert)
            screen.seasonsAlert.close(null)
        else if (menuLayer.open)
            menuLayer.finish(null)
        else if (screen.session && screen.session.controls.settingsPanelOpen)
            screen.session.controls.settingsPanelOpen = false
    }

    Keys.onPressed: event => {
        const session = screen.session
        if (!session)
            return
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            // Hidden controls come back, so that Tab finds the buttons.
            if (!screen.overlayOpen)
                session.controls.onPointerActivity()
            event.accepted = tabber.tabFrom(screen.Window.activeFocusItem || screen,
                                            event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
            return
        }
        if (screen.overlayOpen) {
            // The player's keys that an open overlay left alone never act on the video under it;
            // Escape closes the overlay, and so does Space when it is the settings panel alone.
            const panelOnly = !menuLayer.open && !screen.seasonsAlert && !screen.resumeAlert
            switch (event.key) {
            case Qt.Key_Escape:
                screen.closeTopOverlay()
                break
            case Qt.Key_Space:
                if (panelOnly)
                    screen.closeTopOverlay()
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Left:
            case Qt.Key_Right:
            case Qt.Key_Up:
            case Qt.Key_Down:
                break
            default:
                return
            }
            event.accepted = true
            return
        }
        switch (event.key) {
        case Qt.Key_Space:
            session.togglePlayPause()
            break
        case Qt.Key_Return:
        case Qt.Key_Enter:
            screen.forceActiveFocus()
            session.controls.onFullScreenPointerToggle()
            break
        case Qt.Key_Right:
            if (session.controls.locked)
                return
            session.forward10()
            session.controls.onPointerActivity()
            break
        case Qt.Key_Left:
            if (session.controls.locked)
                return
            session.replay10()
            session.controls.onPointerActivity()
            break
        case Qt.Key_Escape:
            // In full screen Escape only comes back to the window, as everywhere on the desktop.
            if (session.controls.fullScreen) {
                screen.forceActiveFocus()
                session.controls.onFullScreenPointerToggle()
            } else {
                session.leave()
            }
            break
        case Qt.Key_Back:
            session.leave()
            break
        default:
            return
        }
        event.accepted = true
    }

    Component {
        id: resumeAlertComponent
        PlayerResumeAlert {}
    }

    Connections {
        target: screen.session
        function onEffect(effect) {
            if (effect.kind === EffectKind.Leave) {
                // Only this page leaves: none when another one is over it or it has gone.
                if (Router.top === screen.routePage)
                    Router.pop()
                return
            }
            if (effect.kind !== EffectKind.Ask)
                return
            // The resume offer.
            const alert = resumeAlertComponent.createObject(screen)
            screen.resumeAlert = alert
            alert.answered.connect(resume => {
                screen.resumeAlert = null
                alert.destroy()
                screen.forceActiveFocus()
                if (screen.session)
                    screen.session.answerResume(resume)
            })
            alert.open()
        }
    }

    onVisibleChanged: {
        if (visible)
            screen.forceActiveFocus()
    }

    Component.onCompleted: {
        screen.forceActiveFocus()
        if (screen.session)
            screen.session.start()
    }
}
