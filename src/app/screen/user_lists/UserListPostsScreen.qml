import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.categories
import Zelmora.screen.user_lists

// The titles of one personal list under its name, page by page.
Rectangle {
    id: root
    objectName: "userListPostsScreen"

    property RoutePage routePage
    readonly property UserListPostsBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Row {
        id: header
        anchors { top: parent.top; topMargin: 16; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        spacing: 12
        ZelmoraBackButton { id: listBack }
        Text {
            objectName: "userListPostsHeading"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, header.width - listBack.width - header.spacing)
            text: root.routePage ? root.routePage.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
    }

    Item {
        id: body
        anchors { top: header.bottom; topMargin: 32; bottom: parent.bottom; left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }

        readonly property bool loading: !root.page || root.page.isInitial || root.page.isLoading
        readonly property bool showsGrid: !!root.page && (root.page.isSuccess || root.page.isLoadingMore)
                                          && root.bloc.items.count > 0

        PostGrid {
            objectName: "userListPostsShimmer"
            anchors.fill: parent
            visible: body.loading
            interactive: false
            placeholders: 20
            model: body.loading ? 20 : 0
        }

        PostGrid {
            id: grid
            objectName: "userListPostsGrid"
            anchors.fill: parent
            visible: body.showsGrid
            model: root.bloc ? root.bloc.items : null
            footer: PostGridMoreFooter { view: grid; loading: !!root.page && root.page.isLoadingMore }
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.NearEnd
        }

        ZelmoraEmptyState {
            anchors.centerIn: parent
            visible: !!root.page && root.page.isSuccess && root.bloc.items.count === 0
            message: "هنوز موردی به این لیست اضافه نشده است."
        }

        CollectionErrorBody {
            objectName: "userListPostsError"
            anchors.centerIn: parent
            visible: !!root.page && root.page.isError
            message: root.page ? root.page.message : ""
            onRetry: root.bloc.load()
        }
    }
}
