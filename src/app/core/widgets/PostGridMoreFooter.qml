import QtQuick

// Below a title grid while its next page loads: a row of shimmer cards laid out as the grid's
// cells, then the grid's bottom space. The card is the title grid's own (screen/categories), loaded
// by its address: the shared widgets import no screen.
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
                Loader {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/qt/qml/Zelmora/screen/categories/widgets/PostGridShimmerCard.qml"
                }
            }
        }
    }
}
