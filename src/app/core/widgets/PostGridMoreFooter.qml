import QtQuick
import Zelmora

// Below a title grid while its next page loads: a row of shimmer cards laid out as the grid's
// cells, then the grid's bottom space.
Item {
    id: root
    property GridView view
    property bool loading: false
    property int cards: 5
    property real bottomSpace: 48

    width: view ? view.width : 0
    height: (loading ? Math.ceil(cards / Math.max(1, view.columns)) * view.cellHeight : 0) + bottomSpace

    Flow {
        visible: root.loading
        width: parent.width
        Repeater {
            model: root.loading ? root.cards : 0
            Item {
                width: root.view.cellWidth
                height: root.view.cellHeight
                PostGridShimmerCard { anchors.horizontalCenter: parent.horizontalCenter }
            }
        }
    }
}
