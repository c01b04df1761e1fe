import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The online-play chooser: a modal layer over the page (black at 55 %) whose panel rises from the
// bottom; a film's sources with "پخش", or a series' episodes with their watched marks. A tap on the
// backdrop or the close button closes it with no result. The page closes it with its chooser; it goes once
// closed. Its chooser's questions (the access guard, the pills' menus) go to the page (`asked`).
Popup {
    id: root
    objectName: "postOnlinePlayOverlay"

    property PostOnlinePlayChooser controller: null
    readonly property SourceChooser chooser: controller ? controller.chooser : null
    // A question of the chooser for the page to show over the window; `backdrop` is the panel.
    signal asked(var effect, Item backdrop)

    x: 0
    y: 0
    width: parent ? parent.width : 1280
    height: parent ? parent.height : 720
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        if (root.controller)
            root.controller.close()
        destroy()
    }

    Connections {
        target: root.controller
        // The access guard's way to sign in or subscribe, in place of the page; the sheet closes
        // first, as it would stay over the page it opened.
        function onEffect(effect) {
            if (effect.kind === EffectKind.Navigate) {
                const route = effect.route
                root.close()
                Router.go(route)
            }
            else if (effect.kind === EffectKind.Ask)
                root.asked(effect, panel)
        }
    }

    Overlay.modal: Rectangle { color: Theme.black55 }
    background: Item {}

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { target: panel; property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.OutCubic }
            NumberAnimation { target: panel; property: "slide"; from: 0.08; to: 0; duration: 280; easing.type: Easing.OutCubic }
        }
    }

    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        MouseArea {
            objectName: "chooserBackdrop"
            anchors.fill: parent
            onClicked: root.controller.close()
        }

        SourceChooserPanel {
            id: panel
            property real slide: 0
            chooser: root.chooser
            title: chooser && chooser.view.isSeries ? "انتخاب قسمت" : "پخش آنلاین"
            emptyText: "موردی برای پخش موجود نیست"
            maxWidth: Math.min(720, parent.width - 48)
            maxHeight: parent.height * 0.88
            x: (parent.width - width) / 2
            y: parent.height - height - 24 + slide * height
            onCloseRequested: root.controller.close()
            onSeasonPicked: root.controller.pickSeason()
            onQualityPicked: root.controller.pickQuality()
            filmItem: filmCard
            seasonSection: episodeGrid
        }
    }

    // A film's source: its facts and "پخش".
    Component {
        id: filmCard
        Rectangle {
            objectName: "moviePlayQualityItem"
            readonly property var info: parent ? parent.movieInfo : null
            readonly property var section: parent ? parent.section : null
            readonly property int itemIndex: parent ? parent.itemIndex : 0
            width: parent ? parent.width : 0
            height: facts.height + 24
            radius: Theme.radius14
            color: Theme.white7
            Column {
                id: facts
                x: 12
                y: 12
                width: parent.width - 24
                spacing: Theme.space6
                ChooserMetaLine {
                    label: "کیفیت"
                    value: info ? (info.encoder !== "" ? info.quality + " - " + info.encoder : info.quality) : ""
                }
                ChooserMetaLine { label: "حجم"; value: info ? info.size : "" }
                ChooserMetaLine { label: "انکدر"; value: info ? info.encoder : "" }
                ChooserMetaLine {
                    label: !section ? "" : section.type === 0 ? "دوبله" : section.type === 1 ? "نوع زیرنویس" : "جزئیات"
                    value: info ? info.subtitleTypes : ""
                }
                Item { width: 1; height: 4 }
                ChooserPrimaryButton {
                    objectName: "playButton"
                    width: parent.width
                    text: "پخش"
                    onTapped: root.controller.playFilm(section.type, itemIndex, info.link)
                }
            }
        }
    }

    // A season's kind: its episodes, three to a row.
    Component {
        id: episodeGrid
        Grid {
            id: grid
            objectName: "episodeGrid"
            readonly property var section: parent ? parent.section : null
            width: parent ? parent.width : 0
            columns: 3
            spacing: Theme.space8
            topPadding: Theme.space4
            bottomPadding: Theme.space12
            Repeater {
                model: grid.section ? grid.section.episodes : []
                delegate: Rectangle {
                    required property var modelData
                    objectName: "episodePlayButton"
                    width: (grid.width - 16) / 3
                    height: 44
                    radius: Theme.radius10
                    color: episodeArea.containsMouse ? Theme.white15 : Theme.white8
                    function play() {
                        root.controller.playEpisode(grid.section.seasonIndex, grid.section.type, modelData.episodeIndex,
                                                    modelData.item.link)
                    }
                    activeFocusOnTab: true
                    Keys.onSpacePressed: play()
                    Keys.onReturnPressed: play()
                    Keys.onEnterPressed: play()
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.onPressAction: play()
                    FocusRing {}
                    Image {
                        id: watchedMark
                        objectName: "watchedMark"
                        visible: modelData.watched
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space10
                        anchors.verticalCenter: parent.verticalCenter
                        width: visible ? 18 : 0; height: 18
                        sourceSize: Qt.size(36, 36)
                        source: "image://tinted/" + Theme.blueColor + "/hero_eye.svg"
                    }
                    Text {
                        anchors.left: watchedMark.right
                        anchors.leftMargin: Theme.space8
                        anchors.right: playIcon.left
                        anchors.rightMargin: Theme.space8
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                    Image {
                        id: playIcon
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18; height: 18
                        sourceSize: Qt.size(36, 36)
                        source: ZelmoraAssets.image("ic_play.svg")
                    }
                    MouseArea {
                        id: episodeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.controller.playEpisode(grid.section.seasonIndex, grid.section.type,
                                                               modelData.episodeIndex, modelData.item.link)
                    }
                }
            }
        }
    }
}
