import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.categories

// The archive of one taxonomy term or of title kinds: heading, filter bar, and the titles page by page.
Rectangle {
    id: root
    objectName: "taxonomyPostsScreen"

    property RoutePage routePage
    readonly property TaxonomyPostsBloc bloc: routePage ? routePage.bloc() : null
    readonly property var archive: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Item {
        anchors.fill: parent
        anchors.rightMargin: 32
        anchors.leftMargin: 32
        anchors.topMargin: 16

        Row {
            id: heading
            width: parent.width
            spacing: 12
            ZelmoraBackButton { id: archiveBack }
            Text {
                objectName: "archiveHeading"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, heading.width - archiveBack.width - heading.spacing)
                text: root.routePage ? root.routePage.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 20
                font.bold: true
            }
        }

        Filters {
            id: filters
            objectName: "archiveFilters"
            anchors.top: heading.bottom
            anchors.topMargin: 20
            width: parent.width
            postType: root.archive ? root.archive.postType : -1
            genreId: root.archive ? root.archive.genreId : 0
            orderBy: root.archive ? root.archive.orderBy : ""
            imdb: root.archive ? root.archive.imdb : 0
            genreEnabled: root.archive ? !root.archive.lockGenre : true
            onPostTypeChosen: type => root.bloc.changeFilters(type, root.archive.genreId, root.archive.orderBy, root.archive.imdb)
            onGenreChosen: genre => root.bloc.changeFilters(root.archive.postType, genre, root.archive.orderBy, root.archive.imdb)
            onOrderByChosen: order => root.bloc.changeFilters(root.archive.postType, root.archive.genreId, order, root.archive.imdb)
            onImdbChosen: imdb => root.bloc.changeFilters(root.archive.postType, root.archive.genreId, root.archive.orderBy, imdb)
        }

        Item {
            id: body
            anchors.top: filters.bottom
            anchors.topMargin: 24
            anchors.right: parent.right
            anchors.left: parent.left
            anchors.bottom: parent.bottom

            readonly property bool loading: !root.archive || root.archive.isInitial || root.archive.isLoading
            readonly property bool showsGrid: root.archive && (root.archive.isSuccess || root.archive.isLoadingMore)
                                              && root.bloc.items.count > 0

            PostGrid {
                id: shimmer
                objectName: "archiveShimmer"
                anchors.fill: parent
                visible: body.loading
                interactive: false
                placeholders: 20
                model: body.loading ? 20 : 0
            }

            PostGrid {
                id: grid
                objectName: "archiveGrid"
                anchors.fill: parent
                visible: body.showsGrid
                model: root.bloc ? root.bloc.items : null
                bottomSpace: 24
                footer: Item {
                    width: grid.width
                    height: root.archive && root.archive.isLoadingMore ? 80 + 48 : 24
                    BusyIndicator {
                        objectName: "archiveMoreSpinner"
                        visible: root.archive && root.archive.isLoadingMore
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 16
                        width: 48
                        height: 48
                        palette.dark: Theme.blueColor
                    }
                }
            }
            LoadMoreTrigger {
                flickable: grid
                model: root.bloc ? root.bloc.items : null
                kind: LoadMoreTrigger.NearEnd
            }

            ZelmoraEmptyState {
                objectName: "archiveEmpty"
                anchors.centerIn: parent
                visible: root.archive && root.archive.isSuccess && root.bloc.items.count === 0
                message: "محتوایی در این دسته پیدا نشد"
            }

            Column {
                objectName: "archiveError"
                anchors.centerIn: parent
                visible: root.archive && root.archive.isError
                spacing: 12
                Text {
                    objectName: "archiveErrorText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, root.width - 64)
                    text: root.archive ? root.archive.message : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Qt.rgba(1, 1, 1, 0.6)
                    font.pixelSize: 15
                }
                Button {
                    anchors.horizontalCenter: parent.horizontalCenter
                    flat: true
                    text: "تلاش مجدد"
                    onClicked: root.bloc.load()
                }
            }
        }
    }
}
