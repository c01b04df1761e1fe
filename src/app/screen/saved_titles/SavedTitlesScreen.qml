import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.categories
import Zelmora.screen.saved_titles

// The saved titles, page by page.
Rectangle {
    id: root
    objectName: "savedTitlesScreen"

    property RoutePage routePage
    readonly property SavedTitlesBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    PostGrid {
        id: grid
        objectName: "savedTitlesGrid"
        anchors.fill: parent
        visible: !!root.page && (root.page.isSuccess || root.page.isLoadingMore)
        model: root.bloc ? root.bloc.items : null
        footer: PostGridMoreFooter { view: grid; loading: !!root.page && root.page.isLoadingMore }
    }
    LoadMoreTrigger {
        flickable: grid
        model: root.bloc ? root.bloc.items : null
        kind: LoadMoreTrigger.NearEnd
    }
}
