import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The shared frame of the source choosers: the title and the close button, the filter block (season
// row for a series, quality pill, the two language toggles) and, scrolling under them, one card per
// source kind (a film) or per season holding one card per kind (a series). The chooser gives the
// content of an open card: `filmItem` for each source of a film's kind, `seasonSection` for a
// season's kind. Loaded items read `section` (and for a film `movieInfo`, `itemIndex`) from their loader.
// The season and quality pills ask their chooser's owner for the menus (`seasonPicked`, `qualityPicked`).
Rectangle {
    id: root
    objectName: "sourceChooserPanel"

    property SourceChooser chooser: null
    readonly property var view: chooser ? chooser.view : null
    readonly property bool isSeries: view ? view.isSeries : false
    property string title
    property string emptyText
    property Component filmItem: null
    property Component seasonSection: null
    property real maxWidth: 720
    property real maxHeight: 600
    signal closeRequested()
    signal seasonPicked()
    signal qualityPicked()

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    width: maxWidth
    height: Math.min(maxHeight, top.y + top.height + body.contentHeight + 24)
    radius: Theme.radius28
    clip: true
    gradient: Gradient {
        GradientStop { position: 0.0; color: Theme.color23232C }
        GradientStop { position: 1.0; color: Theme.color121217 }
    }
    border.color: Theme.white12
    border.width: 1

    // Swallows clicks so that only the backdrop behind closes the chooser.
    MouseArea { anchors.fill: parent }

    Column {
        id: top
        x: 24
        y: 20
        width: root.width - 48
        spacing: Theme.space16
        bottomPadding: Theme.space12

        // Header: the title at the start, the close button at the end.
        Item {
            width: parent.width
            height: 40
            Text {
                objectName: "chooserTitle"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize22
                font.bold: true
            }
            RoundIconButton {
                objectName: "chooserClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "close.svg"
                label: "بستن"
                onTapped: root.closeRequested()
            }
        }

        // Season row (a series only): previous, the season pill, next.
        Item {
            visible: root.isSeries
            width: parent.width
            height: 44
            RoundIconButton {
                objectName: "seasonPrevious"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                icon: "slider_arrow_right.svg"
                label: "فصل قبلی"
                onTapped: root.chooser.cycleSeason(-1)
            }
            FilterPill {
                objectName: "seasonPill"
                anchors.left: parent.left
                anchors.leftMargin: Theme.space52
                anchors.right: parent.right
                anchors.rightMargin: Theme.space52
                anchors.verticalCenter: parent.verticalCenter
                text: root.view ? root.view.seasonPill : ""
                onTapped: root.seasonPicked()
            }
            RoundIconButton {
                objectName: "seasonNext"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "slider_arrow_left.svg"
                label: "فصل بعدی"
                onTapped: root.chooser.cycleSeason(1)
            }
        }

        Flow {
            width: parent.width
            spacing: Theme.space12
            FilterPill {
                objectName: "qualityPill"
                width: implicitWidth
                text: root.view ? root.view.qualityPill : ""
                onTapped: root.qualityPicked()
            }
            LabeledToggle {
                objectName: "subtitleToggle"
                label: "زیرنویس فارسی"
                on: root.view ? root.view.persianSubtitle : false
                onToggled: root.chooser.togglePersianSubtitle()
            }
            LabeledToggle {
                objectName: "dubToggle"
                label: "دوبله فارسی"
                on: root.view ? root.view.persianDub : false
                onToggled: root.chooser.togglePersianDub()
            }
        }
    }

    Flickable {
        id: body
        objectName: "chooserBody"
        x: 24
        y: top.y + top.height
        width: root.width - 48
        height: root.height - y - 24
        contentWidth: width
        contentHeight: bodyColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: bodyColumn
            width: body.width
            spacing: Theme.space24

            Text {
                objectName: "chooserEmpty"
                visible: root.view ? root.view.empty : true
                width: parent.width
                topPadding: Theme.space24
                bottomPadding: Theme.space24
                horizontalAlignment: Text.AlignHCenter
                text: root.emptyText
                color: Theme.color9E9EA8
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize15
            }

            // A film: one card per kind.
            Repeater {
                model: root.view && !root.isSeries ? root.view.movieSections : []
                delegate: AccordionCard {
                    id: filmCard
                    required property var modelData
                    objectName: "kindCard"
                    width: bodyColumn.width
                    section: modelData
                    icon: modelData.icon
                    accent: modelData.accent
                    title: modelData.title
                    open: modelData.open
                    onToggle: root.chooser.toggleSection(modelData.key, modelData.index)
                    Column {
                        width: parent.width
                        spacing: Theme.space8
                        Repeater {
                            model: filmCard.open ? filmCard.modelData.items : []
                            delegate: Loader {
                                required property var modelData
                                required property int index
                                readonly property var movieInfo: modelData
                                readonly property int itemIndex: filmCard.modelData.itemIndexes[index]
                                readonly property var section: filmCard.modelData
                                width: parent.width
                                sourceComponent: root.filmItem
                            }
                        }
                    }
                }
            }

            // A series: one card per season in view, one nested card per kind.
            Repeater {
                model: root.view && root.isSeries ? root.view.seasons : []
                delegate: AccordionCard {
                    id: seasonCard
                    required property var modelData
                    objectName: "seasonCard"
                    width: bodyColumn.width
                    title: modelData.title
                    open: modelData.open
                    onToggle: root.chooser.toggleSeason(modelData.index)
                    Column {
                        width: parent.width
                        Repeater {
                            model: seasonCard.open ? seasonCard.modelData.sections : []
                            delegate: Column {
                                id: nested
                                required property var modelData
                                width: parent.width
                                Item { width: 1; height: 8 }
                                AccordionCard {
                                    objectName: "kindCard"
                                    nestedCard: true
                                    width: parent.width
                                    icon: nested.modelData.icon
                                    accent: nested.modelData.accent
                                    title: nested.modelData.title
                                    open: nested.modelData.open
                                    onToggle: root.chooser.toggleSection(nested.modelData.key, nested.modelData.index)
                                    Loader {
                                        readonly property var section: nested.modelData
                                        width: parent.width
                                        active: nested.modelData.open
                                        sourceComponent: root.seasonSection
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // A card with a header (icon, title, chevron) that opens and closes its content.
    component AccordionCard: Rectangle {
        id: card
        property var section: null
        property string icon
        property bool accent: false
        property string title
        property bool open: false
        property bool nestedCard: false
        default property alias content: contentColumn.data
        signal toggle()

        height: header.height + (open ? contentColumn.height + 16 : 0)
        radius: nestedCard ? 14 : 18
        color: nestedCard ? Theme.white6 : Theme.white8
        border.color: Theme.white8

        Item {
            id: header
            objectName: "cardHeader"
            width: parent.width
            height: card.nestedCard ? 48 : 56
            property real radius: card.radius
            activeFocusOnTab: true
            Keys.onSpacePressed: card.toggle()
            Keys.onReturnPressed: card.toggle()
            Keys.onEnterPressed: card.toggle()
            Accessible.role: Accessible.Button
            Accessible.name: card.title
            Accessible.onPressAction: card.toggle()
            FocusRing {}
            Row {
                anchors.left: parent.left
                anchors.leftMargin: Theme.space16
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space10
                Image {
                    visible: card.icon !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20; height: 20
                    sourceSize: Qt.size(40, 40)
                    opacity: card.accent ? 1 : 0.85
                    source: card.icon === "" ? ""
                          : "image://tinted/" + (card.accent ? Theme.blueColor.toString() : Theme.white.toString()) + "/" + card.icon
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    textFormat: Text.PlainText
                    color: card.accent ? Theme.blueColor : Theme.white85
                    font.family: Theme.fontFamily
                    font.pixelSize: card.nestedCard ? 15 : 17
                    font.bold: true
                }
            }
            RoundIconButton {
                objectName: "chevron"
                anchors.right: parent.right
                anchors.rightMargin: Theme.space10
                anchors.verticalCenter: parent.verticalCenter
                small: true
                // The header itself takes the keyboard; the chevron is for the pointer.
                activeFocusOnTab: false
                label: card.title
                icon: card.open ? "ic_arrow_up.svg" : "ic_arrow_down.svg"
                onTapped: card.toggle()
            }
            MouseArea {
                anchors.fill: parent
                anchors.rightMargin: Theme.space48
                cursorShape: Qt.PointingHandCursor
                onClicked: card.toggle()
            }
        }
        Column {
            id: contentColumn
            visible: card.open
            x: 12
            y: header.height
            width: card.width - 24
        }
    }

    component RoundIconButton: Rectangle {
        id: roundButton
        property string icon
        // What the icon stands for, for the keyboard and screen readers.
        property string label
        property bool small: false
        signal tapped()
        activeFocusOnTab: true
        Keys.onSpacePressed: roundButton.tapped()
        Keys.onReturnPressed: roundButton.tapped()
        Keys.onEnterPressed: roundButton.tapped()
        Accessible.role: Accessible.Button
        Accessible.name: roundButton.label
        Accessible.onPressAction: roundButton.tapped()
        FocusRing {}
        width: small ? 32 : 40
        height: width
        radius: width / 2
        color: roundArea.containsMouse ? Theme.white18 : Theme.white10
        Image {
            anchors.centerIn: parent
            width: roundButton.small ? 16 : 18
            height: width
            sourceSize: Qt.size(36, 36)
            source: ZelmoraAssets.image(roundButton.icon)
        }
        MouseArea {
            id: roundArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: roundButton.tapped()
        }
    }

    component FilterPill: Rectangle {
        id: pill
        property string text
        signal tapped()
        activeFocusOnTab: true
        Keys.onSpacePressed: pill.tapped()
        Keys.onReturnPressed: pill.tapped()
        Keys.onEnterPressed: pill.tapped()
        Keys.onDownPressed: pill.tapped()
        Accessible.role: Accessible.ComboBox
        Accessible.name: pill.text
        Accessible.onPressAction: pill.tapped()
        FocusRing {}
        implicitWidth: pillRow.width + 32
        height: 40
        radius: Theme.radius20
        color: Theme.white10
        border.color: Theme.white15
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: Theme.space8
            Text {
                objectName: "pillText"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 14; height: 14
                sourceSize: Qt.size(28, 28)
                source: ZelmoraAssets.image("ic_arrow_down.svg")
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.tapped()
        }
    }

    component LabeledToggle: Item {
        id: toggle
        property string label
        property bool on: false
        property real radius: Theme.radius10
        signal toggled()
        activeFocusOnTab: true
        Keys.onSpacePressed: toggle.toggled()
        Keys.onReturnPressed: toggle.toggled()
        Keys.onEnterPressed: toggle.toggled()
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: toggle.on
        Accessible.name: toggle.label
        Accessible.onToggleAction: toggle.toggled()
        Accessible.onPressAction: toggle.toggled()
        FocusRing {}
        width: toggleRow.width
        height: 40
        Row {
            id: toggleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space8
            // Always laid out left to right: on = knob at the right on the accent track.
            Rectangle {
                objectName: "miniSwitch"
                LayoutMirroring.enabled: false
                anchors.verticalCenter: parent.verticalCenter
                width: 36; height: 20; radius: Theme.radius10
                color: toggle.on ? Theme.blueColor : Theme.white12
                border.width: toggle.on ? 0 : 1
                border.color: Theme.white12
                Rectangle {
                    width: 14; height: 14; radius: Theme.radius7
                    y: 3
                    x: toggle.on ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 180 } }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toggle.label
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: toggle.toggled()
        }
    }
}
