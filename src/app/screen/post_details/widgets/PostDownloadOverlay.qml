import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The download chooser ("باکس دانلود"): a sheet over the title page (barrier black at 55 %) with a
// film's sources or a series' episodes; each choice is downloaded through the shared queue or its
// link copied. It stays open after a request; a tap on the barrier, the close button or a downward
// drag closes it. The page closes it with its chooser; it goes once closed. Its chooser's questions (the
// access guard, the menus, download or copy) go to the page (`asked`).
Popup {
    id: root
    objectName: "postDownloadOverlay"

    property PostDownloadChooser controller: null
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
        // What was queued or copied, in the sheet's own bar; the access guard's way to sign in or
        // subscribe, in place of the page.
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && effect.text.length > 0)
                sheetMessages.messenger.showPlainSnackBar(effect.text, 4000)
            else if (effect.kind === EffectKind.Navigate) {
                // Closed first: it would stay over the page it opens.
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
        NumberAnimation { target: panel; property: "slide"; from: 1; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }

    // The sheet's own messenger: its snack bars show over it.
    contentItem: ZelmoraSnackbarHost {
        id: sheetMessages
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
            property real drag: 0
            chooser: root.chooser
            title: "باکس دانلود"
            emptyText: "لینک دانلودی موجود نیست"
            maxWidth: Math.min(720, parent.width - 48)
            maxHeight: parent.height * 0.88
            x: (parent.width - width) / 2
            y: parent.height - height - 24 + slide * (height + 24) + drag
            filmItem: filmCard
            seasonSection: seriesItem
            onCloseRequested: root.controller.close()
            onSeasonPicked: root.controller.pickSeason()
            onQualityPicked: root.controller.pickQuality()

            // A downward drag on the panel's top closes the sheet.
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: panel.drag = Math.max(0, translation.y)
                onActiveChanged: {
                    if (!active) {
                        if (panel.drag > 120)
                            root.controller.close()
                        panel.drag = 0
                    }
                }
            }
        }
    }

    // A film's source: its facts and "دانلود".
    Component {
        id: filmCard
        Rectangle {
            objectName: "movieQualityItem"
            readonly property var info: parent ? parent.movieInfo : null
            readonly property var section: parent ? parent.section : null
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
                    objectName: "downloadItemButton"
                    width: parent.width
                    text: "دانلود"
                    icon: "download.svg"
                    onTapped: root.controller.chooseFilmItem(info)
                }
            }
        }
    }

    // A season's kind: its episodes three to a row, then the whole-season buttons.
    Component {
        id: seriesItem
        Column {
            id: seriesColumn
            objectName: "seriesQualityItem"
            readonly property var section: parent ? parent.section : null
            width: parent ? parent.width : 0
            spacing: Theme.space8
            topPadding: Theme.space4
            bottomPadding: Theme.space12
            Grid {
                id: grid
                width: parent.width
                columns: 3
                spacing: Theme.space8
                Repeater {
                    model: seriesColumn.section ? seriesColumn.section.episodes : []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "episodeDownloadButton"
                        width: (grid.width - 16) / 3
                        height: 44
                        radius: Theme.radius10
                        color: episodeArea.containsMouse ? Theme.white15 : Theme.white8
                        function download() {
                            root.controller.downloadEpisode(seriesColumn.section.seasonIndex, seriesColumn.section.type,
                                                            modelData.position)
                        }
                        activeFocusOnTab: true
                        Keys.onSpacePressed: download()
                        Keys.onReturnPressed: download()
                        Keys.onEnterPressed: download()
                        Accessible.role: Accessible.Button
                        Accessible.name: "دانلود " + modelData.label
                        Accessible.onPressAction: download()
                        FocusRing {}
                        MouseArea {
                            id: episodeArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.controller.downloadEpisode(seriesColumn.section.seasonIndex,
                                                                       seriesColumn.section.type, modelData.position)
                        }
                        Text {
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.space10
                            anchors.right: downloadIcon.left
                            anchors.rightMargin: Theme.space6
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
                            id: downloadIcon
                            anchors.right: copyButton.left
                            anchors.rightMargin: Theme.space6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18; height: 18
                            sourceSize: Qt.size(36, 36)
                            source: ZelmoraAssets.image("hero_download.svg")
                        }
                        Rectangle {
                            id: copyButton
                            objectName: "episodeCopyButton"
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.space6
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28; height: 28; radius: Theme.radius8
                            color: copyArea.containsMouse ? Theme.white20 : Theme.white10
                            function copy() {
                                root.controller.copyEpisode(seriesColumn.section.seasonIndex, seriesColumn.section.type,
                                                            modelData.position)
                            }
                            activeFocusOnTab: true
                            Keys.onSpacePressed: copy()
                            Keys.onReturnPressed: copy()
                            Keys.onEnterPressed: copy()
                            Accessible.role: Accessible.Button
                            Accessible.name: "کپی لینک " + modelData.label
                            Accessible.onPressAction: copy()
                            FocusRing {}
                            Image {
                                anchors.centerIn: parent
                                width: 16; height: 16
                                sourceSize: Qt.size(32, 32)
                                source: ZelmoraAssets.image("copy.svg")
                            }
                            MouseArea {
                                id: copyArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.controller.copyEpisode(seriesColumn.section.seasonIndex,
                                                                       seriesColumn.section.type, modelData.position)
                            }
                        }
                    }
                }
            }
            ChooserPrimaryButton {
                objectName: "downloadAllButton"
                width: parent.width
                text: "دانلود تمامی لینک ها"
                icon: "download.svg"
                onTapped: root.controller.downloadAllEpisodes(seriesColumn.section.seasonIndex, seriesColumn.section.type)
            }
            ChooserPrimaryButton {
                objectName: "copyAllButton"
                width: parent.width
                text: "کپی تمامی لینک ها"
                onTapped: root.controller.copyAllEpisodes(seriesColumn.section.seasonIndex, seriesColumn.section.type)
            }
        }
    }
}
