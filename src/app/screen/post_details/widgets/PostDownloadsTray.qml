import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The title page's downloads tray: the four newest downloads of the shared queue, whatever their
// title, with live progress and one action each. A tap elsewhere on the card opens the downloads
// page. With an empty queue it shows nothing and takes no space.
Rectangle {
    id: root
    objectName: "postDownloadsTray"

    // The queue's bloc the page lends.
    property var downloads: null
    signal closeRequested()

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    visible: trayModel.count > 0
    width: visible ? 360 : 0
    height: visible ? column.height + 24 : 0
    radius: Theme.radius18
    color: Theme.colorF2181820
    border.color: Theme.white12

    PostDownloadsTrayModel {
        id: trayModel
        downloads: root.downloads
    }

    // A row's one action; playing is this view's: the player, or the plain bar saying the file is gone.
    function act(id) {
        const effect = trayModel.act(id)
        if (effect.kind === EffectKind.Navigate)
            Router.push(effect.route, effect.extra)
        else if (effect.text.length > 0)
            ZelmoraSnackbar.showPlain(root, effect.text, trayModel.missingFileMs)
    }

    MouseArea {
        objectName: "trayCard"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: Router.go(RoutePaths.downloadManager)
    }

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: Theme.space8

        Item {
            width: parent.width
            height: 32
            Text {
                anchors.left: parent.left
                anchors.leftMargin: Theme.space4
                anchors.verticalCenter: parent.verticalCenter
                text: "دانلود های من"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize16
                font.bold: true
            }
            Rectangle {
                objectName: "trayClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 30; height: 30; radius: Theme.radius15
                activeFocusOnTab: true
                Keys.onSpacePressed: root.closeRequested()
                Keys.onReturnPressed: root.closeRequested()
                Keys.onEnterPressed: root.closeRequested()
                Accessible.role: Accessible.Button
                Accessible.name: "بستن"
                Accessible.onPressAction: root.closeRequested()
                FocusRing {}
                color: closeArea.containsMouse ? Theme.white18 : Theme.white8
                Image {
                    anchors.centerIn: parent
                    width: 14; height: 14
                    sourceSize: Qt.size(28, 28)
                    source: ZelmoraAssets.image("close.svg")
                }
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.closeRequested()
                }
                ZelmoraToolTip {
                    visible: closeArea.containsMouse
                    text: "بستن"
                }
            }
        }

        Repeater {
            model: trayModel
            delegate: Rectangle {
                id: row
                objectName: "trayRow"
                required property string taskId
                required property string title
                required property string posterUrl
                required property int status
                required property string statusText
                required property real barFill
                required property string actionIcon
                required property string actionTooltip
                required property int problem
                width: column.width
                // Two lines of title fit; the row grows with them.
                height: Math.max(64, texts.implicitHeight + 16)
                radius: Theme.radius12
                // From the line's start (right) to its end, the status tint.
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: row.status === 2 ? Theme.color33EAB308 : row.status === 4 ? Theme.color33EF4444 : Theme.color330EA5E9 }
                    GradientStop { position: 1.0; color: Theme.colorBF131321 }
                }

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.space8
                    anchors.rightMargin: Theme.space8
                    spacing: Theme.space10

                    // A row without an action (a finished download without its usable file) keeps the
                    // slot, so its texts line up with the other rows'.
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 36; height: 36
                        Rectangle {
                            objectName: "trayAction"
                            anchors.fill: parent
                            visible: row.actionIcon !== ""
                            radius: Theme.radius18
                            activeFocusOnTab: true
                            Keys.onSpacePressed: root.act(row.taskId)
                            Keys.onReturnPressed: root.act(row.taskId)
                            Keys.onEnterPressed: root.act(row.taskId)
                            Accessible.role: Accessible.Button
                            Accessible.name: row.actionTooltip
                            Accessible.onPressAction: root.act(row.taskId)
                            FocusRing {}
                            color: actionArea.containsMouse ? Theme.white20 : Theme.white12
                            Image {
                                anchors.centerIn: parent
                                width: 20; height: 20
                                sourceSize: Qt.size(40, 40)
                                source: ZelmoraAssets.image(row.actionIcon)
                            }
                            MouseArea {
                                id: actionArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.act(row.taskId)
                            }
                            ZelmoraToolTip {
                                visible: actionArea.containsMouse
                                text: row.actionTooltip
                            }
                        }
                    }

                    Column {
                        id: texts
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.width - 16 - 36 - 44 - 20
                        spacing: Theme.space4
                        Text {
                            objectName: "trayTitle"
                            width: parent.width
                            // Right-aligned whatever script the title starts with.
                            horizontalAlignment: Text.AlignLeft
                            text: row.title
                            textFormat: Text.PlainText
                            // Broken between words over two lines rather than cut inside one.
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize13
                        }
                        Text {
                            objectName: "trayStatus"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: row.statusText
                            // What stands in the way of a download reads in the danger colour, as on the
                            // downloads page.
                            color: row.problem !== 0 ? Theme.dangerColor : Theme.white70
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize12
                        }
                        Rectangle {
                            width: parent.width
                            height: 4
                            radius: Theme.radius2
                            color: Theme.white18
                            Rectangle {
                                objectName: "trayBar"
                                anchors.left: parent.left
                                width: parent.width * Math.max(0, Math.min(1, row.barFill))
                                height: parent.height
                                radius: Theme.radius2
                                color: row.status === 4 ? Theme.dangerColor : row.status === 2 ? Theme.warningColor : Theme.blueColor
                            }
                        }
                    }

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44; height: 44; radius: Theme.radius8
                        color: Theme.appSurface3Color
                        clip: true
                        Image {
                            anchors.fill: parent
                            source: row.posterUrl
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                    }
                }
            }
        }
    }
}
