import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The page of a paged collection (watch list, shelves, lists, archives): the heading with its
// actions, shimmer cells while the first page loads, the grid that asks for more near its end, the
// empty text, and the error with its retry. It draws from its bloc's state and items, loads the
// first page when shown and tells the bloc's messages in a snack bar.
//
// The grid shows title cards (PostGrid) unless `card` gives a cell of the screen's own: then
// `cardHeight`, `cardRadius` and `cardColumns` shape the cells and their shimmer. The parts' object
// names start with `name` ("watchlist" → watchlistHeading, watchlistGrid, watchlistError …).
Rectangle {
    id: root

    property RoutePage routePage
    // A paged list bloc: state, items, load(), loadMore().
    readonly property QtObject bloc: routePage ? routePage.bloc() : null
    readonly property var listState: bloc ? bloc.state : null

    property string name
    property string title
    property int titleSize: Theme.titleMedium
    property bool hasBack: false
    property string emptyText
    // Off where the screen starts the bloc itself.
    property bool loadsOnStart: true
    property int loadMoreKind: LoadMoreTrigger.NearEnd
    property int shimmerCells: 20
    // Cards shown below the grid while the next page loads.
    property int moreCells: 5
    // Replaces those cards (with the grid's bottom space).
    property Component moreFooter: null
    property real bodyTopMargin: Theme.space32

    // Title cards: each with its remove button; the tap arrives as removeRequested.
    property bool removable: false
    signal removeRequested(var post)

    // A cell of the screen's own instead of a title card (see PostGrid); its columns follow `grid.width`.
    property Component card: null
    property real cardHeight: 0
    property real cardRadius: 16
    property int cardColumns: 1

    // Beside the heading (the shelves' tabs), at the header's far end (clear all, new list), and
    // between the header and the grid (the archive's filters).
    property alias headerExtras: extras.data
    property alias headerActions: actions.data
    property alias toolbar: toolbarSlot.data

    readonly property int deletingId: listState && listState.isSuccess ? listState.deletingId : -1
    readonly property alias grid: grid

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.loadsOnStart && root.bloc)
            root.bloc.load()
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && effect.text.length > 0)
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
        }
    }

    Item {
        id: header
        objectName: root.name + "Header"
        anchors { top: parent.top; topMargin: Theme.space16; left: parent.left; right: parent.right; leftMargin: Theme.space32; rightMargin: Theme.space32 }
        // With actions, as tall as they are.
        height: actions.children.length > 0 ? actions.height : titleRow.height

        Row {
            id: titleRow
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            spacing: Theme.space12
            ZelmoraBackButton {
                id: back
                visible: root.hasBack
            }
            Row {
                id: titleLine
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space16
                Text {
                    objectName: root.name + "Heading"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, header.width - (root.hasBack ? back.width + titleRow.spacing : 0))
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "white"
                    font.pixelSize: root.titleSize
                    font.bold: true
                }
                Row {
                    id: extras
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        Row {
            id: actions
            anchors.right: parent.right
        }
    }

    Item {
        id: toolbarSlot
        anchors { top: header.bottom; topMargin: toolbarSlot.children.length > 0 ? Theme.space20 : 0; left: parent.left; right: parent.right; leftMargin: Theme.space32; rightMargin: Theme.space32 }
        height: childrenRect.height
    }

    Item {
        id: body
        anchors { top: toolbarSlot.bottom; topMargin: root.bodyTopMargin; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: Theme.space32; rightMargin: Theme.space32 }

        readonly property bool loading: !root.listState || root.listState.isInitial || root.listState.isLoading
        readonly property bool clearing: !!root.listState && root.listState.isSuccess && root.listState.isClearingAll
        readonly property bool showsGrid: !!root.listState && !clearing && (root.listState.isSuccess || root.listState.isLoadingMore)
                                          && root.bloc.items.count > 0
        readonly property bool loadingMore: !!root.listState && root.listState.isLoadingMore

        PostGrid {
            objectName: root.name + "Shimmer"
            anchors.fill: parent
            visible: body.loading
            interactive: false
            placeholders: root.shimmerCells
            model: body.loading ? root.shimmerCells : 0
            card: root.card
            cardHeight: root.cardHeight
            cardRadius: root.cardRadius
            cardColumns: root.cardColumns
        }

        PostGrid {
            id: grid
            objectName: root.name + "Grid"
            anchors.fill: parent
            visible: body.showsGrid
            model: root.bloc ? root.bloc.items : null
            card: root.card
            cardHeight: root.cardHeight
            cardRadius: root.cardRadius
            cardColumns: root.cardColumns
            removable: root.removable
            deletingId: root.deletingId
            onRemoveRequested: post => root.removeRequested(post)
            footer: root.moreFooter ? root.moreFooter : moreCells
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: root.loadMoreKind
        }

        BusyIndicator {
            objectName: root.name + "Clearing"
            anchors.centerIn: parent
            visible: body.clearing
            running: visible
            palette.dark: "white"
        }

        ZelmoraEmptyState {
            objectName: root.name + "Empty"
            anchors.centerIn: parent
            visible: !!root.listState && root.listState.isSuccess && !body.clearing && root.bloc.items.count === 0
            message: root.emptyText
        }

        CollectionErrorBody {
            objectName: root.name + "Error"
            anchors.centerIn: parent
            visible: !!root.listState && root.listState.isError
            message: root.listState ? root.listState.message : ""
            onRetry: root.bloc.load()
        }
    }

    Component {
        id: moreCells
        PostGridMoreFooter { view: grid; loading: body.loadingMore; cards: root.moreCells }
    }
}
