import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The player's header: the back button at the left, the title and the episode at the right.
Item {
    id: root

    property string title
    property string subtitle
    property bool tabStops: true
    signal backClicked()

    implicitHeight: 88

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.black70 }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }

    // Taps that hit no button stop here.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
    }

    PlayerIconButton {

        tabStop: root.tabStops
        objectName: "playerBackButton"
        x: 20
        y: 20
        icon: ZelmoraAssets.image("player/player_back.svg")
        label: "بازگشت"
        tooltipBelow: true
        onClicked: root.backClicked()
    }

    Column {
        anchors.right: parent.right
        anchors.rightMargin: Theme.space24
        y: 20
        width: parent.width / 2
        spacing: Theme.space2

        Text {
            objectName: "playerTitle"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize20
            font.weight: Font.Bold
            elide: Text.ElideLeft
            horizontalAlignment: Text.AlignRight
        }
        Text {
            objectName: "playerSubtitle"
            visible: text.length > 0
            width: parent.width
            text: root.subtitle
            textFormat: Text.PlainText
            color: Theme.white85
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
            elide: Text.ElideLeft
            horizontalAlignment: Text.AlignRight
        }
    }
}
