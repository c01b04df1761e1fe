import QtQuick
import Qt5Compat.GraphicalEffects
import Zelmora

// The title card: poster with rating and language badges, the title and, when asked, a genre line.
// A tap opens the title page unless the screen gives its own action (onTap).
Item {
    id: root

    // A post as a map (ZelmoraCards.postToMap field names).
    property var post: ({})
    property real posterWidth: 162
    property real posterHeight: 214
    property bool showGenres: true
    property bool showHoverDetails: false
    property var onTap: null
    property var onRemove: null
    property var router: Router
    readonly property bool hovered: hoverHandler.hovered

    // Derived in one call: a grid makes many cards while it scrolls.
    readonly property var info: ZelmoraCards.cardInfo(post, showGenres)
    readonly property string titleText: info.title
    readonly property string genreText: info.genre
    readonly property bool yearShown: info.yearShown
    readonly property bool hasHoverLayer: info.hasHoverLayer

    width: posterWidth
    implicitHeight: column.height

    function handleTap() {
        if (typeof root.onTap === "function")
            root.onTap()
        else
            root.router.push("/post-details", ZelmoraCards.routePost(root.post))
    }

    HoverHandler {
        id: hoverHandler
        cursorShape: Qt.PointingHandCursor
    }

    // Poster, title and genre line open the title; one area under everything else.
    MouseArea {
        anchors.fill: parent
        onClicked: root.handleTap()
    }

    Column {
        id: column
        width: root.width
        spacing: 0

        Item {
            id: poster
            objectName: "poster"
            width: root.posterWidth
            height: root.posterHeight

            Rectangle {
                id: posterBox
                anchors.fill: parent
                radius: 10
                color: "#1A1A20"
                clip: true

                Image {
                    id: thumb
                    objectName: "thumbnail"
                    anchors.fill: parent
                    source: root.post.thumbnail || ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: true
                    // Decoded at the drawn size, not the file's.
                    sourceSize: Qt.size(Math.ceil(root.posterWidth * Screen.devicePixelRatio),
                                        Math.ceil(root.posterHeight * Screen.devicePixelRatio))
                    visible: status === Image.Ready
                }

                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.55) }
                        GradientStop { position: 0.46; color: Qt.rgba(0, 0, 0, 0.05) }
                        GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.7) }
                    }
                }
            }

            // Top-left corner, whatever the reading direction.
            Row {
                objectName: "imdbRate"
                LayoutMirroring.enabled: false
                x: 10
                y: 8
                visible: (root.post.imdbRate || "") !== ""
                Text {
                    text: root.post.imdbRate || ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 14
                    font.bold: true
                }
                Text {
                    anchors.baseline: parent.children[0].baseline
                    text: "/10"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 9
                }
            }

            // Top-right corner, left to right: subtitle badge, then the dubbed badge.
            Row {
                objectName: "badges"
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                x: poster.width - 5 - width
                y: 8
                spacing: 2
                Rectangle {
                    objectName: "subtitleBadge"
                    width: 22; height: 22; radius: 6
                    color: Qt.rgba(0, 0, 0, 0.55)
                    Image { anchors.centerIn: parent; width: 16; height: 16; sourceSize: Qt.size(32, 32); source: ZelmoraAssets.image("post_subtitle.svg") }
                }
                Rectangle {
                    objectName: "dubbedBadge"
                    visible: root.post.hasDubbed === true
                    width: 22; height: 22; radius: 6
                    color: Qt.rgba(0, 0, 0, 0.55)
                    Image { anchors.centerIn: parent; width: 16; height: 16; sourceSize: Qt.size(32, 32); source: ZelmoraAssets.image("post_dubbed.svg") }
                }
            }

            Item {
                id: hoverLayer
                objectName: "hoverLayer"
                anchors.fill: parent
                visible: root.hasHoverLayer && v > 0
                property real v: root.showHoverDetails && root.hovered ? 1 : 0
                Behavior on v { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
                opacity: v

                // Made only while the layer shows, so a grid of cards carries none of these items.
                Loader {
                    anchors.fill: parent
                    active: hoverLayer.v > 0
                    sourceComponent: hoverContent
                }
            }

            Component {
                id: hoverContent
                Item {
                    // Blurs what lies behind (nothing is drawn by it under the software renderer).
                    Loader {
                        anchors.fill: parent
                        active: thumb.status === Image.Ready
                        sourceComponent: FastBlur {
                            source: posterBox
                            radius: 10 * hoverLayer.v
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 10
                        color: Qt.rgba(0, 0, 0, 0.55)
                    }
                    Column {
                        anchors.centerIn: parent
                        width: parent.width - 20
                        spacing: 8
                        Text {
                            objectName: "hoverSummary"
                            width: parent.width
                            visible: (root.post.summary || "") !== ""
                            text: root.post.summary || ""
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
                            visible: root.yearShown
                            text: root.info.year
                            textFormat: Text.PlainText
                            color: "white"
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }

            Loader {
                objectName: "removeButton"
                LayoutMirroring.enabled: false
                active: typeof root.onRemove === "function"
                visible: active
                x: 6
                y: 6
                sourceComponent: Rectangle {
                    width: 28
                    height: 28
                    radius: 14
                    color: Theme.redColor
                    Image { anchors.centerIn: parent; width: 16; height: 16; sourceSize: Qt.size(32, 32); source: ZelmoraAssets.image("ic_close.svg") }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.onRemove()
                    }
                }
            }
        }

        Item { width: 1; height: 8 }

        Text {
            objectName: "cardTitle"
            width: root.width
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
            objectName: "genreLine"
            width: root.width
            visible: root.genreText !== ""
            text: root.genreText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Qt.rgba(1, 1, 1, 0.45)
            font.pixelSize: 12
        }
    }
}
