import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth
import Zelmora.screen.user_lists

// Creates a personal list or edits one: name, description, and the titles found by a search whose
// answers float under its field. A save that went through leaves with true.
Rectangle {
    id: root
    objectName: "userListEditorScreen"

    property RoutePage routePage
    readonly property UserListEditorBloc bloc: routePage ? routePage.bloc() : null
    readonly property var editor: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (!root.bloc)
            return
        nameField.text = root.editor.title
        contentField.text = root.editor.content
        root.bloc.start()
    }

    function leave(result) {
        if (Router.canPop)
            Router.pop(result)
        else
            Router.go(RoutePaths.userLists)
    }

    Connections {
        target: root.bloc
        // The fields follow the state where it differs from them.
        function onStateChanged() {
            if (nameField.text !== root.editor.title)
                nameField.text = root.editor.title
            if (contentField.text !== root.editor.content)
                contentField.text = root.editor.content
            if (root.editor.searchQuery === "" && searchField.text !== "")
                searchField.text = ""
        }
        function onEffect(effect) {
            if (effect.kind === EffectKind.Done) {
                if (effect.text.length > 0)
                    ZelmoraSnackbar.show(root, effect.text, SnackbarKind.Success)
                root.leave(true)
            } else if (effect.kind === EffectKind.Message && effect.text.length > 0) {
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
            }
        }
    }

    LoadingWidget {
        objectName: "editorLoading"
        anchors.centerIn: parent
        showText: true
        visible: !!root.editor && root.editor.isLoading
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !!root.editor && !root.editor.isLoading
        contentHeight: column.height + 16 + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(937, scroller.width - 64)
            spacing: Theme.space24

            Item {
                objectName: "editorHeader"
                width: parent.width
                height: 40
                Text {
                    objectName: "editorHeading"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    text: root.editor && root.editor.isEdit ? "ویرایش لیست" : "ایجاد لیست جدید"
                    color: "white"
                    font.pixelSize: Theme.fontSize24
                    font.bold: true
                }
                Item {
                    objectName: "editorBack"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: backRow.width
                    height: backRow.height
                    Row {
                        id: backRow
                        spacing: Theme.space6
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "بازگشت به لیست های من"
                            color: backArea.containsMouse ? "white" : Theme.white70
                            font.pixelSize: Theme.fontSize14
                        }
                        Image {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            sourceSize: Qt.size(18, 18)
                            source: ZelmoraAssets.image("arrow_left.svg")
                        }
                    }
                    MouseArea {
                        id: backArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.leave(undefined)
                    }
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Link
                    Accessible.name: "بازگشت به لیست های من"
                    Accessible.onPressAction: root.leave(undefined)
                    Keys.onReturnPressed: root.leave(undefined)
                    Keys.onEnterPressed: root.leave(undefined)
                }
            }

            Rectangle {
                id: form
                objectName: "editorForm"
                width: parent.width
                height: formColumn.height + 48
                radius: Theme.radius24
                color: Theme.white6
                border.width: 1
                border.color: Theme.white8

                Column {
                    id: formColumn
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: Theme.space20

                    // Labels and fields read from the right (explicit alignments are mirrored).
                    component FieldLabel: Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        color: Theme.white80
                        font.pixelSize: Theme.fontSize14
                        font.bold: true
                    }
                    component FieldBox: Rectangle {
                        radius: Theme.radius14
                        color: Theme.white8
                        border.width: 1
                        border.color: Theme.white12
                    }

                    Column {
                        width: parent.width
                        spacing: Theme.space8
                        FieldLabel { objectName: "editorNameLabel"; text: "نام لیست" }
                        TextField {
                            id: nameField
                            objectName: "editorName"
                            width: parent.width
                            horizontalAlignment: TextInput.AlignLeft
                            placeholderText: "نام لیست را وارد کنید ..."
                            color: "white"
                            placeholderTextColor: Theme.white40
                            font.pixelSize: Theme.fontSize15
                            background: FieldBox {}
                            onTextEdited: root.bloc.changeTitle(text)
                            // Enter saves.
                            onAccepted: root.bloc.submit()
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: Theme.space8
                        FieldLabel { objectName: "editorContentLabel"; text: "توضیحات لیست" }
                        TextArea {
                            id: contentField
                            objectName: "editorContent"
                            width: parent.width
                            horizontalAlignment: TextEdit.AlignLeft
                            height: Math.min(Math.max(implicitHeight, 4 * 24 + 24), 6 * 24 + 24)
                            wrapMode: TextEdit.Wrap
                            placeholderText: "لطفاً جزییات لیست خود را وارد کنید ..."
                            color: "white"
                            placeholderTextColor: Theme.white40
                            font.pixelSize: Theme.fontSize15
                            background: FieldBox {}
                            onTextChanged: if (root.bloc && text !== root.editor.content) root.bloc.changeContent(text)
                            // Tab leaves the description (Enter makes a new line in it).
                            KeyNavigation.priority: KeyNavigation.BeforeItem
                            KeyNavigation.tab: searchField
                            KeyNavigation.backtab: nameField
                        }
                    }
                    Column {
                        width: parent.width
                        spacing: Theme.space8
                        FieldLabel { objectName: "editorSearchLabel"; text: "انتخاب فیلم یا سریال" }
                        TextField {
                            id: searchField
                            objectName: "editorSearch"
                            width: parent.width
                            horizontalAlignment: TextInput.AlignLeft
                            // Paddings are not mirrored: the text starts clear of the icon on the right.
                            rightPadding: 44
                            placeholderText: "جستجو فیلم، سریال و ..."
                            color: "white"
                            placeholderTextColor: Theme.white40
                            font.pixelSize: Theme.fontSize15
                            background: FieldBox {
                                Image {
                                    objectName: "editorSearchIcon"
                                    anchors { right: parent.right; rightMargin: Theme.space14; verticalCenter: parent.verticalCenter }
                                    LayoutMirroring.enabled: false
                                    width: 20
                                    height: 20
                                    sourceSize: Qt.size(20, 20)
                                    source: ZelmoraAssets.image("search_magnifer.svg")
                                }
                            }
                            onTextEdited: root.bloc.changeSearchQuery(text)
                            // Escape empties the search and closes its answers.
                            Keys.onEscapePressed: event => {
                                event.accepted = text !== ""
                                text = ""
                                root.bloc.changeSearchQuery("")
                            }
                        }
                    }

                    // The selected titles in a dashed frame.
                    Item {
                        id: selectedArea
                        objectName: "editorSelected"
                        width: parent.width
                        height: 250 + 48
                        Canvas {
                            anchors.fill: parent
                            onPaint: {
                                const ctx = getContext("2d")
                                ctx.reset()
                                ctx.strokeStyle = Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.5)
                                ctx.lineWidth = 2
                                if (ctx.setLineDash)
                                    ctx.setLineDash([4, 3])
                                const r = 24
                                ctx.beginPath()
                                ctx.roundedRect(1, 1, width - 2, height - 2, r, r)
                                ctx.stroke()
                            }
                            onWidthChanged: requestPaint()
                        }
                        Column {
                            anchors.centerIn: parent
                            spacing: Theme.space8
                            visible: !root.editor || root.editor.selectedCount === 0
                            Image {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 64
                                height: 64
                                sourceSize: Qt.size(64, 64)
                                source: ZelmoraAssets.image("select_window.svg")
                            }
                            Text {
                                objectName: "editorEmptyTitle"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "لیست شما خالی است"
                                color: "white"
                                font.pixelSize: Theme.fontSize16
                                font.bold: true
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "برای اضافه کردن عنوان جست و جو کنید..."
                                color: Theme.white60
                                font.pixelSize: Theme.fontSize13
                            }
                        }
                        ListView {
                            objectName: "editorSelectedRow"
                            anchors.fill: parent
                            anchors.margins: Theme.space24
                            visible: !!root.editor && root.editor.selectedCount > 0
                            orientation: ListView.Horizontal
                            layoutDirection: Qt.LeftToRight
                            spacing: Theme.space16
                            clip: true
                            model: root.bloc ? root.bloc.selectedPosts : null
                            delegate: UserListEditorPostCard {
                                required property var model
                                item: model.item
                                genreLabel: root.bloc.genreLabel(model.item)
                                removable: true
                                onRemoveTapped: root.bloc.removePost(model.item.id)
                            }
                        }
                    }

                    FocusableButton {
                        id: submit
                        objectName: "editorSubmit"
                        width: parent.width
                        height: 48
                        enabled: !!root.editor && !root.editor.isSubmitting
                        label: root.editor && root.editor.isSubmitting ? "در حال ذخیره..."
                              : (root.editor && root.editor.isEdit ? "ذخیره تغییرات" : "ایجاد لیست")
                        radius: Theme.radius14
                        fill: submit.enabled ? Theme.blueColor : Theme.color3329B6F6
                        onClicked: root.bloc.submit()
                        Text {
                            anchors.centerIn: parent
                            text: submit.label
                            color: "white"
                            font.pixelSize: Theme.fontSize15
                            font.bold: true
                        }
                    }
                }

                // The search's answers, over the form, 8 below the search field.
                Rectangle {
                    objectName: "editorResults"
                    visible: !!root.editor && root.editor.showSearchPanel
                    z: 10
                    x: formColumn.x
                    y: formColumn.y + searchField.parent.y + searchField.parent.height + 8
                    width: formColumn.width
                    height: 298
                    radius: Theme.radius20
                    color: Theme.colorF2181820
                    border.width: 1
                    border.color: Theme.white15

                    LoadingWidget {
                        anchors.centerIn: parent
                        showText: true
                        visible: !!root.editor && root.editor.isSearching
                    }
                    Text {
                        objectName: "editorNoResults"
                        anchors.centerIn: parent
                        visible: !!root.editor && !root.editor.isSearching && root.bloc.searchResults.count === 0
                        text: "نتیجه‌ای یافت نشد"
                        color: Theme.white60
                        font.pixelSize: Theme.fontSize14
                    }
                    ListView {
                        objectName: "editorResultsRow"
                        anchors.fill: parent
                        anchors.margins: Theme.space24
                        visible: !!root.editor && !root.editor.isSearching && count > 0
                        orientation: ListView.Horizontal
                        layoutDirection: Qt.LeftToRight
                        spacing: Theme.space16
                        clip: true
                        model: root.bloc ? root.bloc.searchResults : null
                        delegate: UserListEditorPostCard {
                            required property var model
                            item: model.item
                            genreLabel: root.bloc.genreLabel(model.item)
                            // A result on its way out (a title was just chosen) has no record any more.
                            highlighted: root.editor.selectedCount >= 0 && !!model.item && root.bloc.isSelected(model.item.id)
                            onTapped: if (!highlighted) root.bloc.addPost(model.item)
                        }
                    }
                }
            }
        }
    }
}
