import QtQuick

// Below a collection's grid while its next page loads: rows of the grid's shimmer cells, then the
// grid's bottom space.
Item {
    id: root
    property PostGrid view
    property bool loading: false
    property int cards: 5
    property real bottomSpace: 48

    width: view ? view.width : 0
    height: (loading ? Math.ceil(cards / Math.max(1, view.columns)) * view.cellHeight : 0) + bottomSpace

    Flow {
        visible: root.loading
        // The cells as the grid lays them out (the last one's gap may pass the edge).
        width: root.view ? root.view.columns * root.view.cellWidth + 1 : 0
        Repeater {
            model: root.loading ? root.cards : 0
            delegate: root.view ? root.view.placeholderCell : null
        }
    }
}
