import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// "محتوای مشابه": a sideways row of title cards; a card opens that title's page above this one.
Column {
    id: root
    objectName: "relatedSection"

    property var view: null
    readonly property bool loading: view ? view.isDetailsLoading : true
    readonly property var related: view && view.hasDetails ? view.details.relatedPosts : []

    spacing: 0

    Rectangle { width: root.width; height: 1; color: Theme.white10 }
    Item { width: 1; height: 26 }
    Text {
        anchors.left: parent.left
        text: "محتوای مشابه"
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize20
        font.bold: true
    }
    Item { width: 1; height: 14 }

    Item {
        width: root.width
        height: 250

        ListView {
            objectName: "relatedList"
            anchors.fill: parent
            visible: !root.loading && root.related.length > 0
            orientation: ListView.Horizontal
            spacing: Theme.space10
            cacheBuffer: 2000
            boundsBehavior: Flickable.StopAtBounds
            model: root.loading ? [] : root.related
            delegate: PostWidget {
                required property var modelData
                post: modelData
                posterWidth: 138
                posterHeight: 207
                showGenres: false
                showHoverDetails: true
                cornerColor: Theme.desktopBgColor
            }
        }

        Row {
            anchors.left: parent.left
            visible: root.loading
            spacing: Theme.space10
            Repeater {
                model: root.loading ? 5 : 0
                delegate: Column {
                    spacing: Theme.space10
                    Shimmer { width: 138; height: 207; radius: Theme.radius10 }
                    Shimmer { width: 90; height: 12; radius: Theme.radius6; anchors.horizontalCenter: parent.horizontalCenter }
                }
            }
        }

        // Only a title that came can say it has no related titles; a failed one says so in its hero.
        Text {
            objectName: "noRelated"
            anchors.left: parent.left
            visible: !root.loading && !!root.view && root.view.hasDetails && root.related.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: "محتوای مشابهی یافت نشد"
            color: Theme.desktopMutedColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
    }
}
