import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The collections' grid of title cards: cells at most 170 wide, 16 apart across and 32 down, 266
// high, each a 162 x 214 card at the top centre. With a list model it shows the titles; with
// `placeholders` it shows that many shimmer cards instead. With `removable` each card has its remove
// button (none on the card being deleted, which is dimmed); its tap arrives as removeRequested.
//
// A collection of other cards gives its own cell as `card` (a delegate with `required property var
// model`, the card cellWidth - 16 wide at the cell's start): `cardColumns` columns, cells
// `cardHeight` + 16 high, and shimmer blocks of the card's size with `cardRadius` corners.
GridView {
    id: grid

    property int placeholders: 0
    property bool showHoverDetails: false
    property real bottomSpace: 48
    property bool removable: false
    property int deletingId: -1
    signal removeRequested(var post)

    property Component card: null
    property real cardHeight: 0
    property real cardRadius: 16
    property int cardColumns: 1

    // As many 162-wide title cards as fit with 16 between them; each cell holds its gap.
    readonly property int columns: card ? Math.max(1, cardColumns) : Math.max(1, Math.floor((width + 16) / (162 + 16)))
    // One cell's shimmer, for the rows shown while the next page loads too.
    readonly property Component placeholderCell: card ? cardPlaceholder : titlePlaceholder

    cellWidth: card ? (width + 16) / columns : Math.floor(width / columns)
    cellHeight: card ? cardHeight + 16 : 266 + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    cacheBuffer: 600

    Component {
        id: titleCard
        Item {
            required property var model
            width: grid.cellWidth
            height: grid.cellHeight
            readonly property bool deleting: grid.deletingId >= 0 && model.item.id === grid.deletingId
            opacity: deleting ? 0.45 : 1
            PostWidget {
                objectName: "gridCard"
                anchors.horizontalCenter: parent.horizontalCenter
                post: parent.model.item
                posterWidth: 162
                posterHeight: 214
                showGenres: true
                showHoverDetails: grid.showHoverDetails
                cornerColor: Theme.desktopBgColor
                removable: grid.removable && !parent.deleting
                onRemoveClicked: post => grid.removeRequested(post)
                // A card reached with Tab is scrolled into the grid's view.
                onActiveFocusChanged: if (activeFocus) grid.positionViewAtIndex(parent.model.index, GridView.Contain)
            }
        }
    }
    Component {
        id: titlePlaceholder
        Item {
            width: grid.cellWidth
            height: grid.cellHeight
            PostGridShimmerCard {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
    Component {
        id: cardPlaceholder
        Item {
            width: grid.cellWidth
            height: grid.cellHeight
            Shimmer { width: parent.width - 16; height: grid.cardHeight; radius: grid.cardRadius }
        }
    }

    delegate: placeholders > 0 ? placeholderCell : card ? card : titleCard
}
