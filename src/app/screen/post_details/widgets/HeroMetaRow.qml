import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The fact row: dubbed and subtitled tags (each opens the search preset), running time and the IMDb
// rating, separated by dots; placeholders stand for the time and the rating while loading.
Flow {
    id: root
    objectName: "heroMetaRow"

    property var view: null
    readonly property bool loading: view ? view.isDetailsLoading : true

    spacing: Theme.space8

    // The items in order; "dot" separators go before every item but the first.
    readonly property var items: {
        const out = []
        if (!root.view)
            return out
        if (root.view.hasDubbed)
            out.push({"kind": "dubbed"})
        if (root.view.hasSubtitle)
            out.push({"kind": "subtitle"})
        if (root.view.runningTime !== "")
            out.push({"kind": "time"})
        else if (root.loading)
            out.push({"kind": "timePlaceholder"})
        if (root.view.imdbRate !== "")
            out.push({"kind": "rate"})
        else if (root.loading)
            out.push({"kind": "ratePlaceholder"})
        return out
    }

    visible: items.length > 0

    Repeater {
        model: root.items
        delegate: Row {
            required property var modelData
            required property int index
            spacing: Theme.space8
            height: 32

            Text {
                visible: index > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "·"
                color: Theme.desktopMutedColor
                font.pixelSize: Theme.fontSize18
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: {
                    switch (modelData.kind) {
                    case "dubbed": return dubbedTag
                    case "subtitle": return subtitleTag
                    case "time": return timeTag
                    case "timePlaceholder": return timePlaceholder
                    case "rate": return rateTag
                    default: return ratePlaceholder
                    }
                }
            }
        }
    }

    component MetaTag: FocusableButton {
        id: tag
        property string text
        property bool tappable: false
        signal tapped()
        // Only a tag that leads somewhere is a button.
        enabled: tag.tappable
        accessibleName: tag.text
        onClicked: tag.tapped()
        width: label.implicitWidth + 20
        height: 28
        radius: Theme.radius8
        color: Theme.white12
        Text {
            id: label
            anchors.centerIn: parent
            text: tag.text
            textFormat: Text.PlainText
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize13
        }
    }

    Component {
        id: dubbedTag
        MetaTag {
            objectName: "dubbedTag"
            text: "دوبله فارسی"
            tappable: true
            onTapped: Router.push(RoutePaths.search, PostDetailsFormat.dubbedSearch())
        }
    }
    Component {
        id: subtitleTag
        MetaTag {
            objectName: "subtitleTag"
            text: "زیرنویس فارسی"
            tappable: true
            onTapped: Router.push(RoutePaths.search, PostDetailsFormat.subtitledSearch())
        }
    }
    Component {
        id: timeTag
        MetaTag {
            objectName: "timeTag"
            text: root.view ? root.view.runningTime : ""
        }
    }
    Component {
        id: timePlaceholder
        Shimmer { width: 72; height: 28; radius: Theme.radius8 }
    }
    Component {
        id: rateTag
        Row {
            objectName: "imdbRate"
            // "7.8/10  (16k)" reads left to right as one group.
            LayoutMirroring.enabled: false
            spacing: Theme.space4
            Text {
                anchors.baseline: suffix.baseline
                text: root.view ? root.view.imdbRate : ""
                textFormat: Text.PlainText
                color: Theme.yellowColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize20
                font.bold: true
            }
            Text {
                id: suffix
                // Read left to right inside the right-to-left row.
                text: "\u202A" + PostDetailsFormat.imdbSuffix(root.view ? root.view.imdbVotes : 0) + "\u202C"
                textFormat: Text.PlainText
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
        }
    }
    Component {
        id: ratePlaceholder
        Shimmer { width: 120; height: 24; radius: Theme.radius6 }
    }
}
