import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The top of the title page: background, poster, genre chips, titles, facts, summary, votes and the
// action row. Values the entry already has show at once; the rest show placeholders while loading.
Item {
    id: root
    objectName: "postDetailsHero"

    property var view: null
    property PostPlayLauncher launcher: null
    readonly property bool loading: view ? view.isDetailsLoading : true
    readonly property bool hasRecord: view ? view.hasDetails : false
    readonly property var record: hasRecord ? view.details : null
    readonly property int postId: view ? view.post.id : 0
    readonly property bool hasLikes: view !== null && view.hasDetails && view.details.hasLikeInfo
    readonly property string voteInFlight: view ? view.likeActionLoading : ""
    readonly property string userRate: view !== null && view.hasDetails ? view.details.userRate : ""
    // The record could not be loaded: the page says so with a retry instead of showing defaults (no
    // summary, no votes) as if they were the title's, and the actions that need it stay disabled.
    readonly property bool detailsFailed: view !== null && !view.hasDetails && !loading && view.detailsError !== ""

    signal reportRequested()
    signal downloadRequested()
    signal watchStatusRequested()

    // The poster's menu at (x, y) of the poster; nothing without a poster address.
    function openPosterMenu(x, y) {
        if (!root.view || root.view.posterUrl === "")
            return false
        posterMenu.popupAt(x, y)
        return true
    }
    // The save dialog, in the pictures folder with the poster's file name suggested.
    function savePosterAs() {
        const name = PostDetailsFormat.posterFileName(root.view.mainTitle, root.view.posterUrl)
        const ext = PostDetailsFormat.posterFileExtension(root.view.posterUrl)
        saveDialog.nameFilters = [ext.toUpperCase() + " (*." + ext + ")"]
        saveDialog.currentFolder = PostDetailsFormat.posterSaveFolder()
        saveDialog.selectedFile = PostDetailsFormat.posterSaveTarget(name)
        saveDialog.open()
    }

    implicitHeight: Math.max(589, content.y + content.height + 60)
    height: implicitHeight

    // Background: the picture cropped to fill, darkened towards the bottom and towards the left.
    Rectangle {
        anchors.fill: parent
        color: Theme.color16161B
        Image {
            id: backdrop
            objectName: "heroBackground"
            anchors.fill: parent
            source: root.view ? root.view.heroUrl : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }
        Rectangle {
            LayoutMirroring.enabled: false
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Theme.color40121216 }
                GradientStop { position: 0.5; color: Theme.color80121216 }
                GradientStop { position: 1.0; color: Theme.colorE6121216 }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Theme.color33121216 }
                GradientStop { position: 0.65; color: Theme.colorB3121216 }
                GradientStop { position: 1.0; color: Theme.desktopBgColor }
            }
        }
    }

    ZelmoraBackButton {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space24
        anchors.top: parent.top
        anchors.topMargin: Theme.space20
    }

    Row {
        id: content
        x: 72
        y: 88
        width: root.width - 144
        spacing: Theme.space32

        // Poster with its report button; a right click offers to save it.
        Rectangle {
            id: poster
            objectName: "heroPoster"
            width: 308
            height: 469
            // The row is aligned on its bottom edge.
            y: Math.max(0, column.height - height)
            radius: Theme.radius32
            color: Theme.color24242B

            RoundedPicture {
                objectName: "posterPicture"
                anchors.fill: parent
                radius: Theme.radius32
                source: root.view ? root.view.posterUrl : ""
            }
            // The faint border over the picture.
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius32
                color: "transparent"
                border.color: Theme.white15
                border.width: 1
            }

            FocusableButton {
                objectName: "reportButton"
                anchors.top: parent.top
                anchors.topMargin: Theme.space10
                anchors.right: parent.right
                anchors.rightMargin: Theme.space10
                LayoutMirroring.enabled: false
                width: reportRow.width + 20
                height: 32
                radius: Theme.radius8
                color: Theme.redColor
                accessibleName: "گزارش"
                onClicked: root.reportRequested()
                Row {
                    id: reportRow
                    anchors.centerIn: parent
                    spacing: Theme.space6
                    layoutDirection: Qt.RightToLeft
                    Image { width: 16; height: 16; sourceSize: Qt.size(32, 32); source: ZelmoraAssets.image("flag.svg") }
                    Text {
                        text: "گزارش"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize13
                    }
                }
            }

            // A right click, or the menu key while the poster has the focus, offers to save it.
            activeFocusOnTab: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "پوستر"
            Keys.onMenuPressed: root.openPosterMenu(poster.width / 2, poster.height / 2)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
                    root.openPosterMenu(poster.width / 2, poster.height / 2)
                    event.accepted = true
                }
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: mouse => root.openPosterMenu(mouse.x, mouse.y)
            }
            PosterMenu {
                id: posterMenu
                choices: [{"value": "save", "label": "ذخیره تصویر", "icon": "hero_download.svg"}]
                onChosen: value => {
                    if (value === "save" && root.view)
                        root.savePosterAs()
                }
            }
            FileDialog {
                id: saveDialog
                objectName: "posterSaveDialog"
                fileMode: FileDialog.SaveFile
                acceptLabel: "ذخیره"
                onAccepted: PostDetailsFormat.savePoster(root, root.view.posterUrl, selectedFile)
            }
        }

        Column {
            id: column
            width: content.width - poster.width - content.spacing
            y: Math.max(0, poster.height - height)
            spacing: 0

            // Genre chips.
            Flow {
                width: parent.width
                spacing: Theme.space6
                visible: genreRepeater.count > 0
                Repeater {
                    id: genreRepeater
                    model: root.view ? root.view.genres : []
                    delegate: FocusableButton {
                        required property var modelData
                        objectName: "genreChip"
                        accessibleName: modelData.name
                        onClicked: Router.push(RoutePaths.taxonomyPosts, {"taxonomy": "genres", "id": modelData.id, "title": modelData.name})
                        width: genreText.implicitWidth + 24
                        height: 30
                        radius: Theme.radius15
                        color: Theme.color1A29B6F6
                        Text {
                            id: genreText
                            anchors.centerIn: parent
                            text: modelData.name
                            textFormat: Text.PlainText
                            color: Theme.blueColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize13
                        }
                    }
                }
            }
            Item { width: 1; height: 16; visible: genreRepeater.count > 0 }

            Text {
                objectName: "mainTitle"
                width: parent.width
                visible: text !== ""
                text: root.view ? root.view.mainTitle : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                // Start edge (mirrored to the right) whatever script the title is in.
                horizontalAlignment: Text.AlignLeft
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize34
                font.bold: true
            }
            Item { width: 1; height: 12; visible: subTitle.visible }
            Text {
                id: subTitle
                objectName: "subTitle"
                width: parent.width
                visible: text !== ""
                text: root.view ? root.view.subTitle : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize18
            }
            Item { width: 1; height: 16 }
            HeroMetaRow {
                width: parent.width
                view: root.view
            }
            Item { width: 1; height: 12 }

            // Summary.
            Column {
                anchors.left: parent.left
                visible: root.loading && (!root.view || root.view.summary === "")
                spacing: Theme.space10
                Shimmer { width: 500; height: 14; radius: Theme.radius7 }
                Shimmer { width: 420; height: 14; radius: Theme.radius7 }
                Shimmer { width: 280; height: 14; radius: Theme.radius7 }
            }
            ExpandableSummary {
                anchors.left: parent.left
                width: Math.min(500, parent.width)
                visible: summary !== ""
                summary: root.view ? root.view.summary : ""
            }
            Rectangle {
                objectName: "detailsFailure"
                anchors.left: parent.left
                width: Math.min(500, parent.width)
                height: failureBody.implicitHeight + 24
                visible: root.detailsFailed
                radius: Theme.radius14
                color: Theme.color26EF4444
                border.color: Theme.color59EF4444
                CollectionErrorBody {
                    id: failureBody
                    x: 12
                    y: 12
                    width: parent.width - 24
                    message: "اطلاعات این عنوان بارگذاری نشد.\n" + (root.view ? root.view.detailsError : "")
                    onRetry: {
                        if (root.launcher && root.launcher.bloc)
                            root.launcher.bloc.reloadDetails()
                    }
                }
            }
            Text {
                objectName: "noSummary"
                anchors.left: parent.left
                width: Math.min(500, parent.width)
                visible: !root.loading && !root.detailsFailed && (!root.view || root.view.summary === "")
                text: "خلاصه‌ای موجود نیست."
                textFormat: Text.PlainText
                color: Theme.desktopMutedColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }

            Item { width: 1; height: 12 }
            HeroLikeRow {
                anchors.left: parent.left
                visible: !root.detailsFailed
                hero: root
            }
            Item { width: 1; height: 12 }
            HeroActionRow {
                width: parent.width
                hero: root
                enabled: !root.detailsFailed
                opacity: enabled ? 1 : 0.4
            }
            Item { width: 1; height: 12 }
        }
    }
}
