import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The title card: poster with rating and language badges, the title and, when asked, a genre line.
// Grids make and drop many of these while they scroll, so the card keeps to the items it draws: its
// texts come worked out from PostCardBase, the poster comes with its shade, rating, badges, rounded
// corners and border drawn in (so does the placeholder), and PostCardBase makes the hover details and
// the remove button only while they are wanted.
PostCardBase {
    id: root

    implicitHeight: genre.visible ? genre.y + genre.height : title.y + title.height
    Accessible.role: Accessible.Button
    Accessible.name: root.titleText
    Accessible.focusable: true
    Accessible.onPressAction: root.activate()

    // Until the poster is ready, and where it fails: the dark base with the same finish.
    Image {
        objectName: "placeholder"
        visible: thumb.status !== Image.Ready
        source: root.placeholder
        sourceSize: root.posterSize
    }

    Image {
        id: thumb
        objectName: "thumbnail"
        source: root.thumbnail
        asynchronous: true
        sourceSize: root.posterSize
    }

    Text {
        id: title
        objectName: "cardTitle"
        y: root.posterHeight + 8
        width: root.posterWidth
        text: root.titleText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.desktopInkColor
        font.pixelSize: Theme.fontSize14
        font.weight: Font.Medium
    }

    Text {
        id: genre
        objectName: "genreLine"
        y: title.y + title.height
        width: root.posterWidth
        visible: text !== ""
        text: root.genreText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.white45 // white at 45 %
        font.pixelSize: Theme.fontSize12
    }
}
