import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// A title in the editor: poster with its Latin name, rating and badges, a remove button when
// removable, and below it the Persian name and up to two genres.
Item {
    id: card
    property post item
    property string genreLabel
    property bool highlighted: false
    property bool removable: false
    signal tapped()
    signal removeTapped()

    readonly property string picture: item.thumbnail !== "" ? item.thumbnail : item.bgThumbnail
    objectName: "editorPostCard"
    width: 150
    height: 250
    // A found title is chosen with the keyboard too: Tab reaches it, Enter or Space adds it.
    activeFocusOnTab: !removable
    Accessible.role: removable ? Accessible.ListItem : Accessible.Button
    Accessible.name: item.faTitle !== "" ? item.faTitle : item.title
    Accessible.onPressAction: card.tapped()
    Keys.onReturnPressed: if (!removable) card.tapped()
    Keys.onEnterPressed: if (!removable) card.tapped()
    Keys.onSpacePressed: if (!removable) card.tapped()

    Rectangle {
        id: posterBox
        width: parent.width
        height: 190
        radius: Theme.radius14
        color: Theme.color15151C
        clip: true
        border.width: card.highlighted || area.containsMouse || card.activeFocus ? 1.5 : 1
        border.color: card.activeFocus ? "white"
                      : card.highlighted || area.containsMouse ? Theme.blueColor : Theme.white12

        Image {
            anchors.fill: parent
            anchors.margins: Theme.space1
            source: card.picture
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: Theme.space1
            radius: Theme.radius13
            gradient: Gradient {
                GradientStop { position: 0.4; color: "transparent" }
                GradientStop { position: 1; color: Theme.black90 }
            }
        }
        Text {
            anchors { left: parent.left; right: parent.right; bottom: rate.top; margins: Theme.space8 }
            visible: card.item.title !== ""
            text: card.item.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: Theme.fontSize11
        }
        Text {
            id: rate
            anchors { left: parent.left; bottom: parent.bottom; margins: Theme.space8 }
            LayoutMirroring.enabled: false
            visible: card.item.imdbRate !== ""
            text: card.item.imdbRate + "/10"
            color: Theme.yellowColor
            font.pixelSize: Theme.fontSize11
            font.bold: true
        }
        Row {
            anchors { right: parent.right; top: parent.top; margins: Theme.space8 }
            LayoutMirroring.enabled: false
            spacing: Theme.space4
            Image { source: ZelmoraAssets.image("post_dubbed.svg"); visible: card.item.hasDubbed; width: 22; height: 22; sourceSize: Qt.size(22, 22) }
            Image { source: ZelmoraAssets.image("post_subtitle.svg"); width: 22; height: 22; sourceSize: Qt.size(22, 22) }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: !card.removable
            cursorShape: card.removable ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: card.tapped()
        }
        Rectangle {
            objectName: "editorPostRemove"
            LayoutMirroring.enabled: false
            visible: card.removable
            anchors { left: parent.left; top: parent.top; margins: Theme.space8 }
            width: 26
            height: 26
            radius: Theme.radius13
            color: Theme.redColor
            border.width: activeFocus ? 2 : 0
            border.color: "white"
            activeFocusOnTab: card.removable
            Accessible.role: Accessible.Button
            Accessible.name: "حذف از لیست"
            Accessible.onPressAction: card.removeTapped()
            Keys.onReturnPressed: card.removeTapped()
            Keys.onEnterPressed: card.removeTapped()
            Keys.onSpacePressed: card.removeTapped()
            Image {
                anchors.centerIn: parent
                width: 16
                height: 16
                sourceSize: Qt.size(16, 16)
                source: ZelmoraAssets.image("ic_close_cross.svg")
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: card.removeTapped()
            }
        }
    }
    Text {
        id: faTitle
        anchors { top: posterBox.bottom; topMargin: Theme.space8; left: parent.left; right: parent.right }
        text: card.item.faTitle !== "" ? card.item.faTitle : card.item.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: "white"
        font.pixelSize: Theme.fontSize13
    }
    Text {
        anchors { top: faTitle.bottom; topMargin: Theme.space2; left: parent.left; right: parent.right }
        visible: card.genreLabel !== ""
        text: card.genreLabel
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.white45
        font.pixelSize: Theme.fontSize11
    }
}
