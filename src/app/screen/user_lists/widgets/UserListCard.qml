import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Zelmora.core
import Zelmora.core.widgets

// One personal list: up to three posters over its background, "+" and its count of titles, its
// name, number and count, and view, edit and delete.
Rectangle {
    id: card
    property userList record
    property bool deleting: false
    signal view(var record)
    signal edit(var record)
    signal remove(var record)

    // The last three thumbnails, the last one rightmost and on top.
    readonly property var posters: record.thumbnails.length > 3 ? record.thumbnails.slice(record.thumbnails.length - 3) : record.thumbnails
    readonly property string background: record.backgroundThumbnail !== "" ? record.backgroundThumbnail
                                         : (posters.length > 0 ? posters[posters.length - 1] : "")

    objectName: "userListCard"
    radius: Theme.radius20
    color: Theme.white6
    border.width: 1
    border.color: Theme.white8
    opacity: deleting ? 0.45 : 1

    Item {
        id: posterHeader
        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: 156
        // Laid out as drawn: the posters stand at the right edge.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        layer.enabled: true
        layer.effect: OpacityMask {
            maskSource: Rectangle { width: posterHeader.width; height: posterHeader.height; radius: Theme.radius20 }
        }

        Rectangle { anchors.fill: parent; color: Theme.color15151C }
        Image {
            anchors.fill: parent
            source: card.background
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

        // The poster strip at the right; poster i of n stands 29.8 × (n − 1 − i) from its right edge.
        Item {
            id: strip
            readonly property int n: Math.max(1, card.posters.length)
            anchors { right: parent.right; rightMargin: Theme.space12; verticalCenter: parent.verticalCenter }
            width: 93.8 + 29.8 * (n - 1)
            height: 140
            Repeater {
                model: card.posters.length > 0 ? card.posters : [""]
                delegate: Rectangle {
                    required property int index
                    required property string modelData
                    objectName: "userListPoster"
                    x: strip.width - 93.8 - 29.8 * (strip.n - 1 - index)
                    z: index
                    width: 93.8
                    height: 140
                    radius: Theme.radius10
                    color: Theme.color1C1C24
                    clip: true
                    Image {
                        anchors.fill: parent
                        source: ZelmoraAssets.image("ic_placeholder_dark.svg")
                        sourceSize: Qt.size(94, 140)
                        visible: poster.status !== Image.Ready
                    }
                    Image {
                        id: poster
                        anchors.fill: parent
                        source: modelData.trim()
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
            }
        }
        Text {
            objectName: "userListPlus"
            anchors { left: parent.left; right: strip.left; verticalCenter: parent.verticalCenter }
            horizontalAlignment: Text.AlignHCenter
            text: "+" + ZelmoraFormat.toPersianDigits(card.record.postsCount)
            color: "white"
            font.pixelSize: Theme.fontSize34
            font.weight: Font.Light
        }
    }

    Column {
        anchors { top: posterHeader.bottom; topMargin: Theme.space12; left: parent.left; right: parent.right; leftMargin: Theme.space14; rightMargin: Theme.space14 }
        spacing: Theme.space8

        Text {
            objectName: "userListTitle"
            width: parent.width
            text: card.record.title !== "" ? card.record.title : "لیست من"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.pixelSize: Theme.fontSize16
            font.bold: true
        }
        Item {
            width: parent.width
            height: number.height
            Text {
                id: number
                anchors.left: parent.left
                text: "#" + ZelmoraFormat.toPersianDigits(card.record.id)
                color: Theme.white60
                font.pixelSize: Theme.fontSize13
            }
            Text {
                anchors.right: parent.right
                text: ZelmoraFormat.toPersianDigits(card.record.postsCount) + " سریال"
                color: Theme.white60
                font.pixelSize: Theme.fontSize13
            }
        }
        Row {
            width: parent.width
            spacing: Theme.space8
            enabled: !card.deleting

            component CardButton: Rectangle {
                id: button
                property string label
                signal tapped()
                height: 38
                radius: Theme.radius12
                color: area.containsMouse && enabled ? Theme.color2629B6F6 : Theme.white10
                border.width: activeFocus ? 1.5 : 0
                border.color: "white"
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: button.label
                Accessible.onPressAction: button.tapped()
                Keys.onReturnPressed: button.tapped()
                Keys.onEnterPressed: button.tapped()
                Keys.onSpacePressed: button.tapped()
                Text {
                    anchors.centerIn: parent
                    text: button.label
                    color: "white"
                    font.pixelSize: Theme.fontSize13
                    font.bold: true
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    enabled: button.enabled
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: button.tapped()
                }
            }

            CardButton {
                objectName: "userListView"
                width: (parent.width - 38 - 16) / 2
                label: "مشاهده"
                onTapped: card.view(card.record)
            }
            CardButton {
                objectName: "userListEdit"
                width: (parent.width - 38 - 16) / 2
                label: "ویرایش"
                onTapped: card.edit(card.record)
            }
            Rectangle {
                objectName: "userListDelete"
                width: 38
                height: 38
                radius: Theme.radius12
                color: trashArea.containsMouse && enabled ? Theme.color33F45050 : Theme.color1FF45050
                border.width: activeFocus ? 1.5 : 0
                border.color: "white"
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "حذف لیست"
                Accessible.onPressAction: card.remove(card.record)
                Keys.onReturnPressed: card.remove(card.record)
                Keys.onEnterPressed: card.remove(card.record)
                Keys.onSpacePressed: card.remove(card.record)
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
                    enabled: parent.enabled
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.remove(card.record)
                }
            }
        }
    }
}
