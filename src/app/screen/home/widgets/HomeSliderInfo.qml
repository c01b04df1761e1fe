import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.screen.home

// The slide's texts: genre chips, main and second title, the meta line, the summary and the button
// that opens the title page.
Column {
    id: root

    property var slide: ({})
    property real textScale: 1.0
    property int summaryLines: 3

    spacing: Theme.space12

    HomeGenreChips {
        width: root.width
        names: root.slide.genres || []
    }

    Text {
        objectName: "slideTitle"
        width: root.width
        text: root.slide.mainTitle || ""
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 38 * root.textScale
        font.weight: Font.ExtraBold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }

    Text {
        visible: text !== ""
        width: root.width
        text: root.slide.secondTitle || ""
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.8)
        font.pixelSize: 20 * root.textScale
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
    }

    // Left to right, against the right edge.
    Item {
        width: root.width
        height: meta.height
        visible: (root.slide.meta || []).length > 0
        Row {
            id: meta
            objectName: "slideMeta"
            anchors.right: parent.right
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            layoutDirection: Qt.LeftToRight
            spacing: Theme.space8
            Repeater {
                model: root.slide.meta || []
                delegate: Row {
                    required property var modelData
                    required property int index
                    spacing: Theme.space8
                    Text {
                        visible: parent.index > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: "·"
                        color: Qt.rgba(1, 1, 1, 0.6)
                        font.pixelSize: Theme.fontSize16
                    }
                    Text {
                        visible: parent.modelData.kind === "rating"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "★"
                        color: Theme.yellowColor
                        font.pixelSize: Theme.fontSize15
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property bool tag: parent.modelData.kind === "tag"
                        width: metaText.implicitWidth + (tag ? 14 : 0)
                        height: metaText.implicitHeight + (tag ? 6 : 0)
                        radius: Theme.radius4
                        color: "transparent"
                        border.width: tag ? 1 : 0
                        border.color: Qt.rgba(1, 1, 1, 0.5)
                        Text {
                            id: metaText
                            anchors.centerIn: parent
                            // Left to right: the rating reads "7.4 /10".
                            text: (parent.parent.modelData.kind === "rating" ? "\u200E" : "") + parent.parent.modelData.text
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: parent.tag ? 12 * root.textScale : 15 * root.textScale
                        }
                    }
                }
            }
        }
    }

    Text {
        visible: text !== ""
        width: root.width
        text: root.slide.summary || ""
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.85)
        font.pixelSize: Theme.fontSize16
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        maximumLineCount: root.summaryLines
        elide: Text.ElideRight
    }

    HomeOutlinedButton {
        objectName: "slideMore"
        text: "اطلاعات بیشتر"
        onClicked: Router.push(RoutePaths.postDetails, root.slide.post)
    }
}
