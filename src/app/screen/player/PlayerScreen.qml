import QtQuick
import QtQuick.Controls
import Zelmora

// The player: the picture over black in the whole window. Its own layout runs left to right. It
// takes the keyboard when shown: Space plays or pauses, the arrows jump 10 s, Escape and Back leave
// (through the session, which saves the progress first).
Rectangle {
    id: screen
    objectName: "playerScreen"

    property RoutePage routePage
    readonly property PlayerSession session: host.session
    property var resumeAlert: null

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

    // A tap on the picture gives the keyboard back to the screen and plays or pauses.
    MouseArea {
        objectName: "playerTapArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: {
            screen.forceActiveFocus()
            if (screen.session && !screen.session.locked)
                screen.session.togglePlayPause()
        }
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

    Keys.onPressed: event => {
        const session = screen.session
        if (!session)
            return
        switch (event.key) {
        case Qt.Key_Space:
            session.togglePlayPause()
            break
        case Qt.Key_Right:
            if (session.locked)
                return
            session.forward10()
            session.onPointerActivity()
            break
        case Qt.Key_Left:
            if (session.locked)
                return
            session.replay10()
            session.onPointerActivity()
            break
        case Qt.Key_Escape:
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
        function onResumeOfferRequested() {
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
