import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zelmora.core
import Zelmora.core.widgets

// One entry of the viewing history: backdrop, poster, name, time left, "ادامه تماشا" and delete.
Item {
    id: card
    property playStatus entry
    property bool deleting: false
    signal open(var post)
    signal remove(var entry)

    readonly property string backdrop: entry.post.bgThumbnail !== "" ? entry.post.bgThumbnail : entry.post.thumbnail
    readonly property string poster: entry.post.thumbnail !== "" ? entry.post.thumbnail : entry.post.bgThumbnail
    readonly property string name: entry.post.faTitle !== "" ? entry.post.faTitle : entry.post.title
    property string remaining

    objectName: "recentlyViewedCard"
    opacity: deleting ? 0.45 : 1

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.radius16
        color: Theme.color15151C
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: frame.width; height: frame.height; radius: Theme.radius16 }
        }

        Image {
            anchors.fill: parent
            source: card.backdrop
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            opacity: 0.5
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: Theme.space12
        spacing: Theme.space8

        Rectangle {
            id: posterBox
            visible: card.poster !== ""
            width: 140 * 0.67
            height: 140
            anchors.verticalCenter: parent.verticalCenter
            radius: Theme.radius12
            color: Theme.color22222C
            clip: true
            Image {
                anchors.fill: parent
                source: card.poster
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
            }
        }

        Column {
            width: parent.width - (posterBox.visible ? posterBox.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space2

            Text {
                objectName: "recentlyViewedTitle"
                width: parent.width
                text: card.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: Theme.fontSize16
                font.weight: Font.Medium
            }
            Text {
                objectName: "recentlyViewedRemaining"
                visible: card.remaining !== ""
                width: parent.width
                text: card.remaining
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.white60
                font.pixelSize: Theme.fontSize12
            }
            Item { width: 1; height: 10 }
            Row {
                width: parent.width
                spacing: Theme.space8
                Rectangle {
                    objectName: "recentlyViewedContinue"
                    width: parent.width - (trash.visible ? trash.width + 8 : 0)
                    height: 38
                    radius: Theme.radius12
                    color: continueArea.containsMouse ? Theme.color3329B6F6 : Theme.color2629B6F6
                    border.width: activeFocus ? 1.5 : 0
                    border.color: "white"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "ادامه تماشا"
                    Accessible.onPressAction: card.open(card.entry.post)
                    Keys.onReturnPressed: card.open(card.entry.post)
                    Keys.onEnterPressed: card.open(card.entry.post)
                    Keys.onSpacePressed: card.open(card.entry.post)
                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.space6
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            sourceSize: Qt.size(18, 18)
                            source: ZelmoraAssets.image("hero_play_circle.svg")
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "ادامه تماشا"
                            color: "white"
                            font.pixelSize: Theme.fontSize13
                            font.bold: true
                        }
                    }
                    MouseArea {
                        id: continueArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.open(card.entry.post)
                    }
                }
                Rectangle {
                    id: trash
                    objectName: "recentlyViewedDelete"
                    visible: !card.deleting
                    width: 38
                    height: 38
                    radius: Theme.radius12
                    color: trashArea.containsMouse ? Theme.color33F45050 : Theme.color1FF45050
                    border.width: activeFocus ? 1.5 : 0
                    border.color: "white"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "حذف از مشاهده های اخیر"
                    Accessible.onPressAction: card.remove(card.entry)
                    Keys.onReturnPressed: card.remove(card.entry)
                    Keys.onEnterPressed: card.remove(card.entry)
                    Keys.onSpacePressed: card.remove(card.entry)
                    Image {
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        sourceSize: Qt.size(18, 18)
                        source: ZelmoraAssets.image("trash.svg")
                    }
                    MouseArea {
                        id: trashArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: card.remove(card.entry)
                    }
                }
            }
        }
    }
}
