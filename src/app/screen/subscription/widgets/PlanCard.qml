import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// One plan: its icon, its name and its price, struck through beside the reduced one when there is
// a reduction.
FocusableButton {
    id: card
    objectName: "planCard"

    property plan entry
    property bool selected: false
    property int shownPrice: 0
    property string priceText
    property string shownPriceText
    property url fallbackIcon
    readonly property bool showStrike: shownPrice < entry.price
    accessibleName: entry.name + " " + shownPriceText

    height: 88
    radius: Theme.radius14
    color: card.hovered ? Theme.color181829 : Theme.panelColor
    border.width: selected ? 2 : 1
    border.color: selected ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.08)

    Item {
        id: icon
        objectName: "planIcon"
        anchors { left: parent.left; leftMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        width: 52
        height: 52

        Image {
            id: own
            anchors.fill: parent
            visible: card.entry.iconUrl.length > 0 && status !== Image.Error
            source: card.entry.iconUrl
            sourceSize: Qt.size(104, 104)
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Image {
            objectName: "planFallbackIcon"
            anchors.fill: parent
            visible: !own.visible
            source: card.fallbackIcon
            sourceSize: Qt.size(104, 104)
            fillMode: Image.PreserveAspectFit
        }
    }

    Text {
        objectName: "planName"
        anchors { left: icon.right; leftMargin: Theme.space16; right: prices.left; rightMargin: Theme.space16; verticalCenter: parent.verticalCenter }
        text: card.entry.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: "white"
        font.family: "dana"
        font.pixelSize: Theme.fontSize17
        font.weight: Font.Bold
    }

    Row {
        id: prices
        anchors { right: parent.right; rightMargin: Theme.space20; verticalCenter: parent.verticalCenter }
        spacing: Theme.space10

        Text {
            objectName: "planStruckPrice"
            anchors.verticalCenter: parent.verticalCenter
            visible: card.showStrike
            text: card.priceText
            color: Theme.white50
            font.family: "dana"
            font.pixelSize: Theme.fontSize14
            font.strikeout: true
        }

        Rectangle {
            objectName: "planPriceBadge"
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 24
            height: badgeText.implicitHeight + 10
            radius: height / 2
            // Green for a reduced price, blue for a plain one.
            readonly property color tint: card.showStrike ? Theme.successColor : Theme.blueColor
            color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.35)

            Text {
                id: badgeText
                objectName: "planPrice"
                anchors.centerIn: parent
                text: card.shownPriceText
                color: parent.tint
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                font.weight: Font.Bold
            }
        }
    }
}
