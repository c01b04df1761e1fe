import QtQuick
import Zelmora.core
import Zelmora.screen.categories

// Every genre as a coloured tile; a tile opens the genre's archive.
Rectangle {
    id: root
    objectName: "categoriesScreen"

    property RoutePage routePage
    // Read each time the page is built.
    readonly property var genres: Categories.genres()

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "categoriesEmpty"
        visible: root.genres.length === 0
        anchors.centerIn: parent
        text: "دسته‌بندی‌ای یافت نشد"
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.pixelSize: Theme.fontSize16
    }

    GridView {
        id: grid
        objectName: "categoriesGrid"
        visible: root.genres.length > 0
        anchors.fill: parent
        anchors.leftMargin: Theme.space28
        anchors.rightMargin: Theme.space28
        boundsBehavior: Flickable.DragOverBounds
        // Cells at most 280 wide with 10 between them; each cell holds its gap.
        readonly property int columns: Math.max(1, Math.ceil((width + 10) / (280 + 10)))
        cellWidth: Math.floor((width + 10) / columns)
        cellHeight: 88 + 10
        model: root.genres

        header: Item {
            width: grid.width
            height: 28 + heading.implicitHeight + 14
            Text {
                id: heading
                objectName: "categoriesHeading"
                y: 28
                anchors.left: parent.left
                text: "دسته‌بندی‌ها"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSize17
                font.bold: true
            }
        }
        footer: Item { width: 1; height: 48 }

        delegate: Item {
            required property var modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            CategoryCard {
                width: parent.width - 10
                height: 88
                genre: parent.modelData
                colours: Categories.tileColours(parent.index)
                onClicked: Router.push(RoutePaths.taxonomyPosts, Categories.genreArchive(genre.id, genre.name))
                // A tile reached with Tab is scrolled into the grid's view.
                onActiveFocusChanged: if (activeFocus) grid.positionViewAtIndex(parent.index, GridView.Contain)
            }
        }
    }
}
