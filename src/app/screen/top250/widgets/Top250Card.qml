import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.top250

// A ranked title: backdrop under a dark gradient, the poster with its rank badge at the start, then
// genres, name and the year and rating. Titles the catalogue lacks (id 0) are shown but do not open.
// A tap, or Enter or Space while it has the keyboard, opens the title.
FocusableButton {
    id: root
    objectName: "top250Card"

    property var post
    property int rank: 1

    readonly property bool available: root.post && root.post.id !== 0
    readonly property bool emphasised: available && root.hovered
    readonly property var badge: Top250Layout.badge(rank)
    readonly property string year: root.post ? Top250Layout.yearLabel(root.post) : ""
    readonly property string rating: root.post ? root.post.imdbRate : ""

    radius: Theme.radius24
    enabled: root.available
    accessibleName: root.post ? Top250Layout.name(root.post) : ""
    onClicked: {
        if (root.available)
            Router.push(RoutePaths.postDetails, root.post)
    }

    // The glow while pointed at.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -Theme.space6
        radius: Theme.radius30
        color: "transparent"
        border.width: 6
        border.color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.35)
        opacity: root.emphasised ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: Theme.radius24
        color: Theme.color15151B
        clip: true

        Image {
            anchors.fill: parent
            source: root.post ? Top250Layout.background(root.post) : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.colorF2101015 }
                GradientStop { position: 1.0; color: Theme.color99101015 }
            }
        }

        Row {
            anchors.fill: parent
            anchors.margins: Theme.space12
            spacing: Theme.space24

            // The poster with its rank badge over the top edge.
            Item {
                width: 91
                height: 152
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    y: 16
                    width: 91
                    height: 136
                    radius: Theme.radius12
                    color: Theme.color202028
                    clip: true
                    Image {
                        objectName: "rankPoster"
                        anchors.fill: parent
                        source: root.post ? root.post.thumbnail : ""
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                }
                Rectangle {
                    objectName: "rankBadge"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: root.badge.width
                    height: 32
                    radius: Theme.radius16
                    color: Theme.blueColor
                    Text {
                        objectName: "rankText"
                        anchors.centerIn: parent
                        text: String(root.rank)
                        color: "white"
                        font.pixelSize: root.badge.fontSize
                        font.letterSpacing: root.badge.letterSpacing
                        font.weight: Font.Black
                    }
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 91 - parent.spacing
                spacing: Theme.space8

                Flow {
                    width: parent.width
                    spacing: Theme.space4
                    visible: tags.count > 0
                    Repeater {
                        id: tags
                        model: root.post ? Top250Layout.genreNames(root.post) : []
                        delegate: Rectangle {
                            required property string modelData
                            width: tagText.implicitWidth + 16
                            height: 22
                            radius: Theme.radius11
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Text {
                                id: tagText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: Qt.rgba(1, 1, 1, 0.85)
                                font.pixelSize: Theme.fontSize11
                            }
                        }
                    }
                }

                Text {
                    objectName: "top250Name"
                    width: parent.width
                    text: root.accessibleName
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: Theme.fontSize20
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }

                // Written left to right, at the right of the column.
                Item {
                    width: parent.width
                    height: meta.height
                    Row {
                        id: meta
                        anchors.right: parent.right
                        LayoutMirroring.enabled: false
                        LayoutMirroring.childrenInherit: true
                        layoutDirection: Qt.LeftToRight
                        spacing: Theme.space8
                        Rectangle {
                            visible: root.year !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            width: yearText.implicitWidth + 14
                            height: 22
                            radius: Theme.radius11
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Text {
                                id: yearText
                                anchors.centerIn: parent
                                text: root.year
                                color: "white"
                                font.pixelSize: Theme.fontSize12
                            }
                        }
                        Text {
                            objectName: "metaSeparator"
                            visible: root.year !== "" && root.rating !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            text: "·"
                            color: Qt.rgba(1, 1, 1, 0.6)
                            font.pixelSize: Theme.fontSize16
                        }
                        Row {
                            visible: root.rating !== ""
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                anchors.baseline: slash.baseline
                                text: "\u200E" + root.rating
                                color: Theme.colorFFC107
                                font.pixelSize: Theme.fontSize20
                                font.bold: true
                            }
                            Text {
                                id: slash
                                text: "\u200E/10"
                                color: Qt.rgba(1, 1, 1, 0.55)
                                font.pixelSize: Theme.fontSize12
                            }
                        }
                    }
                }
            }
        }
    }

    // The frame's line, and the accent line while pointed at.
    Rectangle {
        anchors.fill: parent
        radius: Theme.radius24
        color: "transparent"
        border.width: 2
        border.color: root.emphasised ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.6)
    }
}
