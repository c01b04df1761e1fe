import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A named row of title cards with a view-all link into the archive.
Column {
    id: root
    objectName: "homeList"

    property var section: ({})
    signal viewAll()

    topPadding: Theme.space24
    spacing: Theme.space12

    Item {
        x: 28
        width: root.width - 56
        height: 36
        Text {
            objectName: "homeSectionName"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            // Beside the view-all button, on the row's one line.
            width: Math.min(implicitWidth, Math.max(0, parent.width - viewAllButton.width - 16))
            text: root.section.name || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 1
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: Theme.fontSize17
            font.bold: true
        }
        FocusableButton {
            look: FocusableButton.Link
            label: "مشاهده همه"
            icon: ZelmoraAssets.image("arrow_left.svg")
            id: viewAllButton
            objectName: "viewAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.viewAll()
        }
    }

    ListView {
        id: cards
        objectName: "homeListCards"
        width: root.width
        height: 292
        orientation: ListView.Horizontal
        spacing: Theme.space10
        rightMargin: Theme.space28
        leftMargin: Theme.space28
        cacheBuffer: 2000
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.section.posts || []
        delegate: PostWidget {
            required property var modelData
            required property int index
            objectName: "homeCard"
            post: modelData
            posterWidth: 148
            posterHeight: 222
            showGenres: true
            showHoverDetails: true
            cornerColor: Theme.desktopBgColor
            // A card reached with Tab is scrolled into the row's view.
            onActiveFocusChanged: if (activeFocus) cards.positionViewAtIndex(index, ListView.Contain)
        }
    }
}
