import QtQuick
import Qt5Compat.GraphicalEffects
import Zelmora.core
import Zelmora.core.widgets

// The title card's hover details: summary and year over the blurred, darkened poster. The card makes
// it when hovered and drops it once it has faded out.
Item {
    id: details

    required property PostCardBase card
    // The poster to blur.
    required property Item picture

    // Visible to a degree v: opacity v, blur radius 10 × v.
    property real v: 0

    objectName: "hoverLayer"
    z: 1
    width: card.posterWidth
    height: card.posterHeight

    Behavior on v { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
    Component.onCompleted: v = Qt.binding(() => details.card.hoverShown ? 1 : 0)
    onVChanged: {
        if (v === 0)
            card.dropHoverDetails()
    }

    // Nothing is drawn by it under the software renderer.
    FastBlur {
        anchors.fill: parent
        visible: details.picture !== null && details.picture.status === Image.Ready
        source: details.picture
        radius: 10 * details.v
        opacity: details.v
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.space1
        radius: Theme.radius9
        color: Theme.black55 // black at 55 %
        opacity: details.v
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 20
        spacing: Theme.space8
        opacity: details.v
        Text {
            objectName: "hoverSummary"
            width: parent.width
            visible: text !== ""
            text: details.card.post.summary
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize11
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignJustify
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        Text {
            objectName: "hoverYear"
            width: parent.width
            visible: text !== ""
            text: details.card.yearText
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize12
            horizontalAlignment: Text.AlignHCenter
        }
    }
    // The blur is square: the corners go back to the page colour over it.
    Image {
        anchors.fill: parent
        source: details.card.posterFrame
        sourceSize: details.card.posterSize
    }
}
