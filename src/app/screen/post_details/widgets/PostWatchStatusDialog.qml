import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "وضعیت تماشا": files the title under a shelf and, for a series being watched, the season and
// episode reached. Its choice sends the save to the page's bloc; the dialog stays while the save
// runs, closes once it succeeded and keeps the choices when it failed. The page closes it with its choice,
// and it closes the choice when dismissed.
PostDialogPopup {
    id: root
    objectName: "watchStatusDialog"

    property WatchStatusChoice controller: null
    readonly property bool busy: controller ? controller.busy : false

    panelWidth: 434
    onClosed: {
        if (root.controller)
            root.controller.close()
        destroy()
    }
    onSubmitRequested: submit()

    function submit() {
        if (root.controller)
            root.controller.save()
    }

    function numbered(word, count) {
        const out = []
        for (let n = 1; n <= count; ++n)
            out.push(word + " " + n)
        return out
    }

    Connections {
        target: root.controller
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
        text: root.controller ? root.controller.statusLabel : ""
        options: root.controller ? root.controller.statusLabels : []
        currentIndex: root.controller ? root.controller.statuses.indexOf(root.controller.status) : -1
        onChosen: index => root.controller.chooseStatus(root.controller.statuses[index])
    }

    Row {
        objectName: "seasonEpisodeRow"
        width: parent.width
        visible: root.controller ? root.controller.needsSeasonEpisode : false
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
                text: root.controller ? "فصل " + root.controller.seasonNumber : ""
                options: root.controller ? root.numbered("فصل", root.controller.seasonCount) : []
                currentIndex: root.controller ? root.controller.seasonNumber - 1 : -1
                onChosen: index => root.controller.chooseSeason(index + 1)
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
                text: root.controller ? "قسمت " + root.controller.episodeNumber : ""
                options: root.controller ? root.numbered("قسمت", root.controller.episodeCount) : []
                currentIndex: root.controller ? root.controller.episodeNumber - 1 : -1
                onChosen: index => root.controller.chooseEpisode(index + 1)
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
