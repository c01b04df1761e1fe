import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The archive's filter bar: title-kind chips, then genre, order and minimum-rating drop-downs. It keeps
// no choice of its own: the screen passes the current values and rebuilds it after each signal.
Column {
    id: root

    // PostType as an int (movie 0, series 1, animation 2, anime 3); -1 for all kinds.
    property int postType: -1
    property int genreId: 0
    property string orderBy: ""
    property int imdb: 0
    property bool genreEnabled: true

    signal postTypeChosen(int postType)
    signal genreChosen(int genreId)
    signal orderByChosen(string orderBy)
    signal imdbChosen(int imdb)

    spacing: Theme.space12
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Row {
        id: chips
        width: root.width
        spacing: Theme.space8
        Repeater {
            model: ZelmoraCards.typeChips()
            delegate: FocusableButton {
                required property var modelData
                readonly property bool selected: root.postType === modelData.type
                accessibleName: modelData.label
                // Emits also on the chip already selected.
                onClicked: root.postTypeChosen(modelData.type)
                objectName: "typeChip:" + modelData.type
                width: (chips.width - 4 * chips.spacing) / 5
                height: 38
                radius: Theme.radius19
                color: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.05)
                border.color: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
                Text {
                    anchors.centerIn: parent
                    text: parent.modelData.label
                    textFormat: Text.PlainText
                    color: parent.selected ? "white" : Qt.rgba(1, 1, 1, 0.75)
                    font.pixelSize: Theme.fontSize14
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    Row {
        id: drops
        width: root.width
        spacing: Theme.space12

        FilterDropdown {
            objectName: "genreDropdown"
            width: (drops.width - 2 * drops.spacing) / 3
            label: "ژانر"
            value: ZelmoraCards.genreValueLabel(root.genreId)
            entries: ZelmoraCards.genreEntries()
            enabled: root.genreEnabled
            onChosen: entry => root.genreChosen(entry.value)
        }
        FilterDropdown {
            objectName: "orderDropdown"
            width: (drops.width - 2 * drops.spacing) / 3
            label: ZelmoraCards.orderLabel("")
            value: ZelmoraCards.orderLabel(root.orderBy)
            entries: ZelmoraCards.orderEntries()
            onChosen: entry => root.orderByChosen(entry.key)
        }
        FilterDropdown {
            objectName: "imdbDropdown"
            width: (drops.width - 2 * drops.spacing) / 3
            label: ZelmoraCards.imdbLabel(-1)
            value: ZelmoraCards.imdbLabel(root.imdb)
            entries: ZelmoraCards.imdbEntries()
            onChosen: entry => root.imdbChosen(entry.value)
        }
    }
}
