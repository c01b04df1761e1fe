import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "لیست بازیگران": one sideways row of cast members; a member with an id and a role opens the
// archive of that person.
Column {
    id: root
    objectName: "castSection"

    property var view: null
    readonly property bool loading: view ? view.isDetailsLoading : true
    readonly property var agents: view && view.hasDetails ? view.details.agents : []

    spacing: Theme.space24

    Text {
        anchors.left: parent.left
        text: "لیست بازیگران"
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize20
        font.bold: true
    }

    Item {
        width: root.width
        height: 180

        ListView {
            id: castList
            objectName: "castList"
            anchors.fill: parent
            visible: !root.loading && root.agents.length > 0
            orientation: ListView.Horizontal
            spacing: Theme.space16
            cacheBuffer: 2000
            boundsBehavior: Flickable.StopAtBounds
            model: root.loading ? [] : root.agents
            delegate: FocusableButton {
                id: member
                required property var modelData
                required property int index
                objectName: "castItem"
                width: 120
                height: 180
                radius: Theme.radius8
                accessibleName: member.modelData.name
                onClicked: {
                    const archive = PostDetailsFormat.agentArchive(member.modelData.id, member.modelData.type,
                                                                   member.modelData.name)
                    if (archive !== undefined && archive !== null)
                        Router.push(RoutePaths.taxonomyPosts, archive)
                }
                // A member reached with Tab is scrolled into the row's view.
                onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)

                Rectangle {
                    id: avatarDisc
                    width: 120
                    height: 120
                    radius: Theme.radius60
                    color: Theme.color2A2A32
                    clip: true
                    Image {
                        id: avatar
                        anchors.fill: parent
                        source: ZelmoraAssets.remoteImage(member.modelData.avatar)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    // Rounds the square picture in the page's colour.
                    Image {
                        anchors.fill: parent
                        source: PostDetailsFormat.roundFrame(120, 120, 60, Theme.desktopBgColor)
                    }
                    Text {
                        anchors.centerIn: parent
                        visible: avatar.status !== Image.Ready
                        text: member.modelData.name.length > 0 ? member.modelData.name.charAt(0) : "?"
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize44
                        font.bold: true
                    }
                }
                Text {
                    id: name
                    y: 128
                    width: parent.width
                    text: member.modelData.name
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.desktopInkColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize14
                }
                Text {
                    y: name.y + name.height + 2
                    width: parent.width
                    visible: member.modelData.type !== ""
                    text: PostDetailsFormat.localizedRole(member.modelData.type)
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.desktopMutedColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize12
                }
            }
        }

        Row {
            anchors.left: parent.left
            visible: root.loading
            spacing: Theme.space16
            Repeater {
                model: root.loading ? 8 : 0
                delegate: Column {
                    spacing: Theme.space10
                    Shimmer { width: 120; height: 120; radius: Theme.radius60 }
                    Shimmer { width: 90; height: 12; radius: Theme.radius6; anchors.horizontalCenter: parent.horizontalCenter }
                    Shimmer { width: 60; height: 10; radius: Theme.radius5; anchors.horizontalCenter: parent.horizontalCenter }
                }
            }
        }

        Text {
            objectName: "noCast"
            anchors.left: parent.left
            visible: !root.loading && root.agents.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: "بازیگری ثبت نشده است"
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
    }
}
