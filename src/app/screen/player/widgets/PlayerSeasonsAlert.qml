import QtQuick
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.player

// The episode chooser over the player: seasons, their source types and episodes, with the season
// and quality filters and the two language toggles. Choosing an episode closes it and then calls
// back with (season, episode index, type); a tap outside it, its close button or Escape only closes
// it. It takes the keyboard while open: Tab goes through its parts, Space and Enter press them, and
// no key reaches the player under it. Made for one opening: whoever made it destroys it on closed().
Item {
    id: root
    objectName: "playerSeasonsAlert"

    property PlayerSession session
    // Called after closing with the chosen season, episode index and MovieType index.
    property var selectionCallback: null
    readonly property PlayerSeasonsChooser chooser: chooserModel
    property bool _closing: false
    property var _sheetAnswer: null

    signal closed()

    // Tab goes round its parts only.
    readonly property bool playerTabScope: true
    anchors.fill: parent
    z: 900
    opacity: 0
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        chooserModel.session = root.session
        opacity = 1
        root.forceActiveFocus()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
            event.accepted = tabber.tabFrom(root, event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier))
            return
        }
        event.accepted = true
        if (event.key === Qt.Key_Escape)
            root.close(null)
    }
    Behavior on opacity { NumberAnimation { duration: 200 } }

    function close(choice) {
        if (root._closing)
            return
        root._closing = true
        root.visible = false
        root.closed()
        if (choice && root.selectionCallback)
            root.selectionCallback(choice.season, choice.episode, choice.type)
    }

    // A dark sheet rising from the bottom with one row per option; answer(value) or nothing.
    function showSheet(options, answer) {
        root._sheetAnswer = answer
        sheet.returnFocus = root.Window.activeFocusItem
        sheet.options = options
        sheet.keyRow = 0
        sheet.keyed = false
        sheet.open = true
        sheet.forceActiveFocus()
    }

    PlayerSeasonsChooser {
        id: chooserModel
    }

    PlayerKeyFocus {
        id: tabber
        visible: false
        activeFocusOnTab: false
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "playerSeasonsBackdrop"
        anchors.fill: parent
        color: Theme.black60
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onPressed: root.close(null)
        }
    }

    Rectangle {
        id: panel
        objectName: "playerSeasonsPanel"
        width: Math.min(720, root.width - 48)
        height: Math.min(root.height * 0.88 - 24, content.implicitHeight + 48)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space24
        radius: Theme.radius28
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.color26262C }
            GradientStop { position: 1.0; color: Theme.color141418 }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: Theme.space24
            spacing: Theme.space14

            RowLayout {
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: "انتخاب قسمت"
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize20
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignLeft
                }
                PlayerIconButton {
                    objectName: "playerSeasonsClose"
                    accessibleName: "بستن"
                    size: 36
                    iconSize: 16
                    icon: ZelmoraAssets.image("player/player_panel_close.svg")
                    onClicked: root.close(null)
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: Theme.white10
                        z: -1
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.space10
                PlayerIconButton {
                    objectName: "playerSeasonBack"
                    accessibleName: "فصل قبل"
                    size: 40
                    iconSize: 18
                    icon: ZelmoraAssets.image("player/player_chevron_left.svg")
                    onClicked: chooserModel.cycleSeason(-1)
                }
                Rectangle {
                    objectName: "playerSeasonPill"
                    Layout.fillWidth: true
                    height: 40
                    radius: Theme.radius20
                    color: Theme.white10
                    Text {
                        anchors.centerIn: parent
                        text: chooserModel.seasonPill
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize14
                    }
                    function pick() {
                        const options = chooserModel.seasonOptions
                        if (options.length <= 1)
                            return
                        root.showSheet(options.map((label, i) => ({ value: i, label: label })),
                                       value => chooserModel.selectSeason(value))
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.pick()
                    }
                    PlayerKeyFocus {
                        name: chooserModel.seasonPill
                        radius: Theme.radius20
                        onActivated: parent.pick()
                    }
                }
                PlayerIconButton {
                    objectName: "playerSeasonForward"
                    accessibleName: "فصل بعد"
                    size: 40
                    iconSize: 18
                    icon: ZelmoraAssets.image("player/player_chevron_right.svg")
                    onClicked: chooserModel.cycleSeason(1)
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: Theme.space10

                Rectangle {
                    objectName: "playerQualityPill"
                    height: 36
                    width: qualityText.implicitWidth + 28
                    radius: Theme.radius18
                    color: Theme.white10
                    Text {
                        id: qualityText
                        anchors.centerIn: parent
                        text: chooserModel.qualityPill
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize13
                    }
                    function pick() {
                        const options = [{ value: "__all__", label: "همه کیفیت‌ها" }]
                        for (const label of chooserModel.qualityOptions)
                            options.push({ value: label, label: "کیفیت " + label })
                        root.showSheet(options, value => chooserModel.chooseQuality(value))
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.pick()
                    }
                    PlayerKeyFocus {
                        name: chooserModel.qualityPill
                        radius: Theme.radius18
                        onActivated: parent.pick()
                    }
                }

                Repeater {
                    model: [{ label: "زیرنویس فارسی", name: "subtitle" }, { label: "دوبله فارسی", name: "dub" }]
                    Row {
                        required property var modelData
                        readonly property bool on: modelData.name === "subtitle" ? chooserModel.subtitleOn : chooserModel.dubOn
                        objectName: "playerToggle_" + modelData.name
                        height: 36
                        spacing: Theme.space8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData.label
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize13
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: parent.parent.flip()
                            }
                            PlayerKeyFocus {
                                objectName: "playerToggleKey_" + parent.parent.modelData.name
                                name: parent.parent.modelData.label
                                role: Accessible.CheckBox
                                checked: parent.parent.on
                                onActivated: parent.parent.flip()
                            }
                        }
                        // The switch runs left to right: on = knob at the right.
                        Rectangle {
                            LayoutMirroring.enabled: false
                            anchors.verticalCenter: parent.verticalCenter
                            width: 36
                            height: 20
                            radius: Theme.radius10
                            color: parent.on ? Theme.blueColor : Theme.white12
                            border.color: parent.on ? Theme.blueColor : Theme.white12
                            Rectangle {
                                width: 14
                                height: 14
                                radius: Theme.radius7
                                color: "white"
                                anchors.verticalCenter: parent.verticalCenter
                                x: parent.parent.on ? parent.width - width - 3 : 3
                                Behavior on x { NumberAnimation { duration: 180 } }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: parent.parent.flip()
                            }
                        }
                        function flip() {
                            if (modelData.name === "subtitle")
                                chooserModel.toggleSubtitle()
                            else
                                chooserModel.toggleDub()
                        }
                    }
                }
            }

            Text {
                objectName: "playerSeasonsEmpty"
                visible: chooserModel.seasons.length === 0
                Layout.fillWidth: true
                Layout.topMargin: Theme.space20
                Layout.bottomMargin: Theme.space20
                text: "قسمتی برای پخش موجود نیست"
                textFormat: Text.PlainText
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize15
                horizontalAlignment: Text.AlignHCenter
            }

            Flickable {
                id: body
                visible: chooserModel.seasons.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: cards.implicitHeight
                contentHeight: cards.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: cards
                    width: body.width
                    spacing: Theme.space12

                    Repeater {
                        model: chooserModel.seasons

                        Rectangle {
                            id: seasonCard
                            required property var modelData
                            objectName: "playerSeasonCard"
                            width: cards.width
                            height: seasonColumn.implicitHeight + 16
                            radius: Theme.radius18
                            color: Theme.white6
                            border.color: Theme.white8

                            Column {
                                id: seasonColumn
                                x: 12
                                y: 8
                                width: parent.width - 24
                                spacing: Theme.space8

                                Item {
                                    width: parent.width
                                    height: 40
                                    Text {
                                        anchors.left: parent.left
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: seasonCard.modelData.title
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.fontSize16
                                        font.weight: Font.DemiBold
                                    }
                                    Image {
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 18
                                        height: 18
                                        sourceSize: Qt.size(36, 36)
                                        rotation: seasonCard.modelData.open ? 180 : 0
                                        source: ZelmoraAssets.image("player/player_chevron_down.svg")
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: chooserModel.toggleSeasonCard(seasonCard.modelData.season)
                                    }
                                    PlayerKeyFocus {
                                        objectName: "playerSeasonCardKey"
                                        name: seasonCard.modelData.title
                                        onActivated: chooserModel.toggleSeasonCard(seasonCard.modelData.season)
                                    }
                                }

                                Repeater {
                                    model: seasonCard.modelData.open ? seasonCard.modelData.sections : []

                                    Rectangle {
                                        id: sectionCard
                                        required property var modelData
                                        required property int index
                                        objectName: "playerTypeSection"
                                        width: seasonColumn.width
                                        height: sectionColumn.implicitHeight + 12
                                        radius: Theme.radius14
                                        color: Theme.white5

                                        Column {
                                            id: sectionColumn
                                            x: 10
                                            y: 6
                                            width: parent.width - 20
                                            spacing: Theme.space8

                                            Item {
                                                width: parent.width
                                                height: 36
                                                Row {
                                                    anchors.left: parent.left
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    spacing: Theme.space8
                                                    Image {
                                                        width: 20
                                                        height: 20
                                                        sourceSize: Qt.size(40, 40)
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        source: sectionCard.modelData.icon
                                                        opacity: sectionCard.modelData.accent ? 1 : 0.85
                                                    }
                                                    Text {
                                                        anchors.verticalCenter: parent.verticalCenter
                                                        text: sectionCard.modelData.title
                                                        textFormat: Text.PlainText
                                                        color: sectionCard.modelData.accent ? Theme.blueColor : Theme.white85
                                                        font.family: Theme.fontFamily
                                                        font.pixelSize: Theme.fontSize14
                                                    }
                                                }
                                                Image {
                                                    anchors.right: parent.right
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    width: 16
                                                    height: 16
                                                    sourceSize: Qt.size(32, 32)
                                                    rotation: sectionCard.modelData.open ? 180 : 0
                                                    source: ZelmoraAssets.image("player/player_chevron_down.svg")
                                                }
                                                MouseArea {
                                                    anchors.fill: parent
                                                    cursorShape: Qt.PointingHandCursor
                                                    onClicked: chooserModel.toggleSection(seasonCard.modelData.season, sectionCard.index)
                                                }
                                                PlayerKeyFocus {
                                                    objectName: "playerTypeSectionKey"
                                                    name: sectionCard.modelData.title
                                                    onActivated: chooserModel.toggleSection(seasonCard.modelData.season, sectionCard.index)
                                                }
                                            }

                                            Grid {
                                                visible: sectionCard.modelData.open
                                                width: parent.width
                                                columns: 3
                                                spacing: Theme.space8

                                                Repeater {
                                                    model: sectionCard.modelData.open ? sectionCard.modelData.episodes : []

                                                    Rectangle {
                                                        required property var modelData
                                                        objectName: "playerEpisodeCell"
                                                        readonly property bool playing: modelData.playing
                                                        readonly property string label: modelData.label
                                                        width: (sectionColumn.width - 16) / 3
                                                        height: 44
                                                        radius: Theme.radius12
                                                        color: playing ? (sectionCard.modelData.accent ? Theme.blueColor : Theme.white35) : Theme.white8

                                                        Row {
                                                            anchors.centerIn: parent
                                                            spacing: Theme.space6
                                                            Image {
                                                                anchors.verticalCenter: parent.verticalCenter
                                                                width: 14
                                                                height: 14
                                                                sourceSize: Qt.size(28, 28)
                                                                source: ZelmoraAssets.image("player/player_play.svg")
                                                            }
                                                            Text {
                                                                anchors.verticalCenter: parent.verticalCenter
                                                                text: modelData.label
                                                                textFormat: Text.PlainText
                                                                color: "white"
                                                                font.family: Theme.fontFamily
                                                                font.pixelSize: Theme.fontSize13
                                                            }
                                                            Image {
                                                                objectName: "playerEpisodeWatched"
                                                                visible: modelData.watched
                                                                anchors.verticalCenter: parent.verticalCenter
                                                                width: 14
                                                                height: 14
                                                                sourceSize: Qt.size(28, 28)
                                                                source: ZelmoraAssets.image("player/player_eye.svg")
                                                            }
                                                        }
                                                        function choose() {
                                                            root.close({ season: seasonCard.modelData.season,
                                                                         episode: modelData.episode,
                                                                         type: sectionCard.modelData.type })
                                                        }
                                                        MouseArea {
                                                            anchors.fill: parent
                                                            cursorShape: Qt.PointingHandCursor
                                                            onClicked: parent.choose()
                                                        }
                                                        PlayerKeyFocus {
                                                            objectName: "playerEpisodeCellKey"
                                                            name: parent.label
                                                            radius: Theme.radius12
                                                            onActivated: parent.choose()
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The season and quality menus.
    Item {
        id: sheet
        objectName: "playerSeasonsSheet"
        property bool open: false
        property var options: []
        // The keys: arrows (and Tab) move between the rows, Space and Enter choose, Escape closes.
        property int keyRow: 0
        property bool keyed: false
        property Item returnFocus: null
        anchors.fill: parent
        visible: open
        z: 10
        Accessible.role: Accessible.PopupMenu

        function answer(value) {
            const callback = root._sheetAnswer
            const back = sheet.returnFocus
            root._sheetAnswer = null
            sheet.returnFocus = null
            sheet.open = false
            if (back && back.visible)
                back.forceActiveFocus()
            else
                root.forceActiveFocus()
            if (callback && value !== undefined)
                callback(value)
        }

        Keys.onPressed: event => {
            event.accepted = true
            const count = sheet.options.length
            switch (event.key) {
            case Qt.Key_Escape:
                sheet.answer(undefined)
                break
            case Qt.Key_Down:
            case Qt.Key_Tab:
                if (count > 0) {
                    sheet.keyed = true
                    sheet.keyRow = (sheet.keyRow + 1) % count
                }
                break
            case Qt.Key_Up:
            case Qt.Key_Backtab:
                if (count > 0) {
                    sheet.keyed = true
                    sheet.keyRow = (sheet.keyRow - 1 + count) % count
                }
                break
            case Qt.Key_Space:
            case Qt.Key_Return:
            case Qt.Key_Enter:
                if (!event.isAutoRepeat && sheet.keyRow < count)
                    sheet.answer(sheet.options[sheet.keyRow].value)
                break
            default:
                break
            }
        }

        MouseArea {
            anchors.fill: parent
            onPressed: sheet.answer(undefined)
        }
        Rectangle {
            width: Math.min(720, parent.width)
            height: Math.min(parent.height * 0.6, sheetColumn.implicitHeight + 24)
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            radius: Theme.radius20
            color: Theme.color1C1C20
            MouseArea { anchors.fill: parent }
            Flickable {
                anchors.fill: parent
                anchors.margins: Theme.space12
                contentHeight: sheetColumn.implicitHeight
                clip: true
                Column {
                    id: sheetColumn
                    width: parent.width
                    Repeater {
                        model: sheet.options
                        Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "playerSeasonsSheetRow"
                            readonly property string label: modelData.label
                            readonly property bool keyed: sheet.keyed && index === sheet.keyRow
                            width: sheetColumn.width
                            height: 44
                            color: rowArea.containsMouse || keyed ? Theme.white8 : "transparent"
                            border.color: keyed ? "white" : "transparent"
                            border.width: keyed ? 2 : 0
                            radius: Theme.radius8
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: modelData.label
                            Accessible.onPressAction: sheet.answer(modelData.value)
                            Text {
                                anchors.left: parent.left
                                anchors.leftMargin: Theme.space16
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.modelData.label
                                textFormat: Text.PlainText
                                color: "white"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.fontSize14
                            }
                            MouseArea {
                                id: rowArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: sheet.answer(parent.modelData.value)
                            }
                        }
                    }
                }
            }
        }
    }
}
