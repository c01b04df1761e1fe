import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The archive of one taxonomy term or of title kinds: heading, filter bar, and the titles page by page.
CollectionPage {
    id: root
    objectName: "taxonomyPostsScreen"

    name: "archive"
    title: routePage ? routePage.title : ""
    titleSize: 20
    hasBack: true
    emptyText: "محتوایی در این دسته پیدا نشد"
    bodyTopMargin: Theme.space24
    // A spinner, not shimmer cards, below the grid while the next page loads.
    moreFooter: Item {
        width: root.grid.width
        height: root.listState && root.listState.isLoadingMore ? 80 + 48 : 24
        BusyIndicator {
            objectName: "archiveMoreSpinner"
            visible: !!root.listState && root.listState.isLoadingMore
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            width: 48
            height: 48
            palette.dark: Theme.blueColor
        }
    }

    toolbar: Filters {
        objectName: "archiveFilters"
        width: parent.width
        postType: root.listState ? root.listState.postType : -1
        genreId: root.listState ? root.listState.genreId : 0
        orderBy: root.listState ? root.listState.orderBy : ""
        imdb: root.listState ? root.listState.imdb : 0
        genreEnabled: root.listState ? !root.listState.lockGenre : true
        onPostTypeChosen: type => root.bloc.changeFilters(type, root.listState.genreId, root.listState.orderBy, root.listState.imdb)
        onGenreChosen: genre => root.bloc.changeFilters(root.listState.postType, genre, root.listState.orderBy, root.listState.imdb)
        onOrderByChosen: order => root.bloc.changeFilters(root.listState.postType, root.listState.genreId, order, root.listState.imdb)
        onImdbChosen: imdb => root.bloc.changeFilters(root.listState.postType, root.listState.genreId, root.listState.orderBy, imdb)
    }
}
