import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "وضعیت تماشا": files the title under a shelf and, for a series being watched, the season and
// episode reached. It sends the save to the page's bloc (lent, never closed here), stays while the
// save runs, closes once it succeeded and keeps the choices when it failed.
PostDialogPopup {
    id: root
    objectName: "watchStatusDialog"

    property PostDetailsBloc bloc: null
    property postDetails details
    property bool isSeries: false
    readonly property bool busy: bloc && bloc.state.isView ? bloc.state.view.isWatchStatusLoading : false
    readonly property alias choice: choiceObject

    panelWidth: 434
    onClosed: destroy()
    onSubmitRequested: submit()

    WatchStatusChoice { id: choiceObject }
    Component.onCompleted: choiceObject.start(root.details, root.isSeries)

    function submit() {
        if (root.busy || !root.bloc)
            return
        root.bloc.saveWatchStatus(choiceObject.status, choiceObject.seasonToSend(), choiceObject.episodeToSend())
    }

    function numbered(word, count) {
        const out = []
        for (let n = 1; n <= count; ++n)
            out.push(word + " " + n)
        return out
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.text === "")
                return
            if (effect.kind === EffectKind.Done) {
                root.close()
                ZelmoraSnackbar.showMessage(effect.text, SnackbarKind.Success)
            } else if (effect.kind === EffectKind.Message) {
                root.snack(effect.text)
            }
        }
    }

    Text {
        width: parent.width
        text: "وضعیت تماشا"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize20
        font.bold: true
    }

    DropdownField {
        objectName: "watchStatusField"
        focus: true
        width: parent.width
        enabled: !root.busy
        text: choiceObject.statusLabel
        options: choiceObject.statusLabels
        currentIndex: choiceObject.statuses.indexOf(choiceObject.status)
        onChosen: index => choiceObject.chooseStatus(choiceObject.statuses[index])
    }

    Row {
        objectName: "seasonEpisodeRow"
        width: parent.width
        visible: choiceObject.needsSeasonEpisode
        spacing: Theme.space10
        readonly property real half: (width - spacing) / 2

        Column {
            width: parent.half
            spacing: Theme.space6
            Text {
                text: "فصل"
                textFormat: Text.PlainText
                color: Theme.white60
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
            DropdownField {
                objectName: "seasonField"
                width: parent.width
                enabled: !root.busy
                text: "فصل " + choiceObject.seasonNumber
                options: root.numbered("فصل", choiceObject.seasonCount)
                currentIndex: choiceObject.seasonNumber - 1
                onChosen: index => choiceObject.chooseSeason(index + 1)
            }
        }
        Column {
            width: parent.half
            spacing: Theme.space6
            Text {
                text: "قسمت"
                textFormat: Text.PlainText
                color: Theme.white60
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
            DropdownField {
                objectName: "episodeField"
                width: parent.width
                enabled: !root.busy
                text: "قسمت " + choiceObject.episodeNumber
                options: root.numbered("قسمت", choiceObject.episodeCount)
                currentIndex: choiceObject.episodeNumber - 1
                onChosen: index => choiceObject.chooseEpisode(index + 1)
            }
        }
    }

    Rectangle {
        objectName: "watchStatusSave"
        width: parent.width
        height: 48
        radius: Theme.radius16
        color: saveArea.pressed ? Qt.darker(Theme.blueColor, 1.15) : Theme.blueColor
        Text {
            anchors.centerIn: parent
            visible: !root.busy
            text: "ذخیره وضعیت"
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize16
            font.bold: true
        }
        SmallSpinner {
            objectName: "watchStatusSpinner"
            anchors.centerIn: parent
            visible: root.busy
        }
        MouseArea {
            id: saveArea
            anchors.fill: parent
            cursorShape: root.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: root.submit()
        }
        activeFocusOnTab: true
        Keys.onSpacePressed: root.submit()
        Accessible.role: Accessible.Button
        Accessible.name: "ذخیره وضعیت"
        Accessible.onPressAction: root.submit()
        FocusRing {}
    }
}
