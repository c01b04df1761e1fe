import QtQuick
import Qt5Compat.GraphicalEffects
import Zelmora

// The title card: poster with rating and language badges, the title and, when asked, a genre line.
// Grids make and drop many of these while they scroll, so the card keeps to the items it draws: its
// texts come worked out from PostCardBase, the shade, rounded corners and border are one shared
// picture, both badges another, and the hover details and remove button are made only when needed.
PostCardBase {
    id: root

    implicitHeight: genre.visible ? genre.y + genre.height : title.y + title.height

    Item {
        id: poster
        objectName: "poster"
        width: root.posterWidth
        height: root.posterHeight

        // Shows while the picture loads and where it fails.
        Rectangle {
            width: poster.width
            height: poster.height
            color: "#1A1A20"
        }

        Image {
            id: thumb
            objectName: "thumbnail"
            width: poster.width
            height: poster.height
            source: root.thumbnail
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize: root.thumbnailSize
        }

        Image {
            objectName: "posterFrame"
            width: poster.width
            height: poster.height
            source: root.posterOverlay
            sourceSize.width: root.posterWidth
            sourceSize.height: root.posterHeight
        }

        // Top-left corner, whatever the reading direction (plain x is never mirrored).
        Text {
            id: rate
            objectName: "imdbRate"
            x: 10
            y: 8
            visible: text !== ""
            text: root.rateText
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 14
            font.bold: true
        }
        Text {
            x: rate.x + rate.contentWidth
            y: rate.y + rate.baselineOffset - baselineOffset
            visible: rate.visible
            text: "/10"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 9
        }

        // Top-right corner: the subtitle badge, then the dubbed one.
        Image {
            objectName: "badges"
            x: poster.width - 5 - width
            y: 8
            width: root.badgesWidth
            height: 22
            source: root.badges
            sourceSize.width: root.badgesWidth
            sourceSize.height: 22
        }
    }

    Loader {
        id: hoverLayer
        objectName: "hoverLayer"
        width: root.posterWidth
        height: root.posterHeight
        // Stays while it fades out.
        property bool fading: false
        active: root.hoverShown || fading
        sourceComponent: Item {
            // Visible to a degree v: opacity v, blur radius 10 × v.
            property real v: 0
            onVChanged: hoverLayer.fading = v > 0
            Behavior on v { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
            Component.onCompleted: v = Qt.binding(() => root.hoverShown ? 1 : 0)

            // Nothing is drawn by it under the software renderer.
            FastBlur {
                anchors.fill: parent
                visible: thumb.status === Image.Ready
                source: thumb
                radius: 10 * parent.v
                opacity: parent.v
            }
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 9
                color: Qt.rgba(0, 0, 0, 0.55)
                opacity: parent.v
            }
            Column {
                anchors.centerIn: parent
                width: parent.width - 20
                spacing: 8
                opacity: parent.v
                Text {
                    objectName: "hoverSummary"
                    width: parent.width
                    visible: text !== ""
                    text: root.post.summary
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignJustify
                    maximumLineCount: 6
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "hoverYear"
                    width: parent.width
                    visible: text !== ""
                    text: root.yearText
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            // The blur is square: the corners go back to the page colour over it.
            Image {
                anchors.fill: parent
                source: root.posterFrame
                sourceSize.width: root.posterWidth
                sourceSize.height: root.posterHeight
            }
        }
    }

    // Top-left corner, over everything; its tap does not open the title.
    Loader {
        objectName: "removeButton"
        x: 6
        y: 6
        active: root.removable
        sourceComponent: Rectangle {
            width: 28
            height: 28
            radius: 14
            color: Theme.redColor
            Image {
                anchors.centerIn: parent
                width: 16
                height: 16
                sourceSize: Qt.size(32, 32)
                source: ZelmoraAssets.image("ic_close.svg")
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.requestRemove()
            }
        }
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
        font.pixelSize: 14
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
        color: Qt.rgba(1, 1, 1, 0.45)
        font.pixelSize: 12
    }
}
