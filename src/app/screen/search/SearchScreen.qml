import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.search

// Search by text and by the advanced filters: the bar (field, sort, advanced button), the chips of
// the active filters, and the results grid that pages on scroll.
Rectangle {
    id: root
    objectName: "searchScreen"

    property RoutePage routePage
    readonly property SearchBloc bloc: routePage ? routePage.bloc() : null
    readonly property var search: bloc ? bloc.state : null

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SearchScreenController {
        id: screen
        bloc: root.bloc
    }

    Component.onCompleted: screen.start(root.routePage ? root.routePage.argument : undefined)

    Column {
        id: top
        x: 32
        y: 16
        width: root.width - 64
        spacing: Theme.space16

        Text {
            objectName: "searchHeading"
            width: parent.width
            visible: screen.heading !== ""
            text: screen.heading
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize20
            font.bold: true
        }

        Row {
            id: bar
            width: parent.width
            spacing: Theme.space12
            height: 48

            Rectangle {
                width: bar.width - sort.width - advanced.width - 2 * bar.spacing
                height: 48
                radius: Theme.radius12
                color: Theme.color1A1A20
                border.color: field.activeFocus ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(1, 1, 1, 0.08)
                TextField {
                    id: field
                    objectName: "searchField"
                    anchors.fill: parent
                    anchors.rightMargin: Theme.space8
                    anchors.leftMargin: Theme.space8
                    placeholderText: "جستجو فیلم، سریال و ..."
                    placeholderTextColor: Qt.rgba(1, 1, 1, 0.45)
                    color: "white"
                    font.pixelSize: Theme.fontSize15
                    horizontalAlignment: TextInput.AlignLeft
                    background: null
                    onTextEdited: screen.queryChanged(text)
                }
            }

            Rectangle {
                id: sort
                objectName: "searchSort"
                width: 230
                height: 48
                radius: Theme.radius12
                color: Theme.color1A1A20
                border.width: activeFocus ? 1.5 : 0
                border.color: Theme.blueColor
                // As the advanced panel's selects: Enter or Space opens the menu, the arrows and
                // Enter choose, Escape closes it.
                activeFocusOnTab: true
                Accessible.role: Accessible.ComboBox
                Accessible.name: "مرتب سازی نتایج"
                Accessible.description: screen.orderLabel
                Keys.onReturnPressed: sortMenu.open()
                Keys.onEnterPressed: sortMenu.open()
                Keys.onSpacePressed: sortMenu.open()

                function choose(index) {
                    const entry = SearchOptions.sortEntries()[index]
                    sortMenu.close()
                    if (entry !== undefined)
                        screen.orderChanged(entry.key)
                }

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space8
                    Text {
                        text: "مرتب سازی نتایج"
                        color: Qt.rgba(1, 1, 1, 0.55)
                        font.pixelSize: Theme.fontSize13
                    }
                    Text {
                        objectName: "searchSortValue"
                        text: screen.orderLabel
                        color: "white"
                        font.pixelSize: Theme.fontSize14
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: sortMenu.opened ? sortMenu.close() : sortMenu.open()
                }
                Popup {
                    id: sortMenu
                    objectName: "searchSortMenu"
                    y: sort.height + 4
                    width: sort.width
                    padding: Theme.space4
                    focus: true
                    onOpened: {
                        const entries = SearchOptions.sortEntries()
                        let at = 0
                        for (let i = 0; i < entries.length; ++i) {
                            if (entries[i].key === screen.filters.orderBy)
                                at = i
                        }
                        sortList.currentIndex = at
                        sortList.forceActiveFocus()
                    }
                    onClosed: sort.forceActiveFocus()
                    background: Rectangle { color: Theme.inputColor; radius: Theme.radius10 }
                    contentItem: ListView {
                        id: sortList
                        implicitHeight: contentHeight
                        interactive: false
                        focus: true
                        keyNavigationEnabled: true
                        model: SearchOptions.sortEntries()
                        Keys.onReturnPressed: sort.choose(currentIndex)
                        Keys.onEnterPressed: sort.choose(currentIndex)
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "sortEntry:" + index
                            width: sort.width - 8
                            height: 40
                            radius: Theme.radius6
                            color: entryMouse.containsMouse || (sortList.activeFocus && ListView.isCurrentItem)
                                   ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                            Text {
                                anchors.fill: parent
                                anchors.leftMargin: Theme.space12
                                anchors.rightMargin: Theme.space12
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: Text.AlignRight
                                text: parent.modelData.label
                                color: parent.modelData.key === screen.filters.orderBy ? Theme.blueColor : "white"
                                font.pixelSize: Theme.fontSize14
                            }
                            MouseArea {
                                id: entryMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: sort.choose(parent.index)
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: advanced
                objectName: "searchAdvancedButton"
                width: 48
                height: 48
                radius: Theme.radius12
                color: Theme.color1A1A20
                border.width: 1.5
                border.color: screen.advancedOpen || activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.08)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "جست و جوی پیشرفته"
                Accessible.onPressAction: screen.toggleAdvanced()
                Keys.onReturnPressed: screen.toggleAdvanced()
                Keys.onEnterPressed: screen.toggleAdvanced()
                Keys.onSpacePressed: screen.toggleAdvanced()
                Image {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    sourceSize: Qt.size(44, 44)
                    source: ZelmoraAssets.image("search_settings.svg")
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: screen.toggleAdvanced()
                }
            }
        }

        SearchFilterChips {
            objectName: "searchChips"
            width: parent.width
            chips: screen.chips
            onRemoved: key => screen.removeChip(key)
        }
    }

    Item {
        id: results
        anchors.top: top.bottom
        anchors.topMargin: Theme.space20
        anchors.right: parent.right
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.rightMargin: Theme.space32
        anchors.leftMargin: Theme.space32

        readonly property bool hint: screen.showEmptyHint || !root.search || root.search.isInitial

        Column {
            objectName: "searchHint"
            visible: results.hint
            anchors.centerIn: parent
            spacing: Theme.space16
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120
                height: 120
                sourceSize: Qt.size(120, 120)
                source: ZelmoraAssets.image("search_empty.svg")
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "برای جست و جو حداقل 2 کاراکتر وارد نمایید."
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: Theme.fontSize16
            }
        }

        PostGrid {
            objectName: "searchShimmer"
            anchors.fill: parent
            visible: !results.hint && root.search.isLoading
            interactive: false
            placeholders: 20
            model: visible ? 20 : 0
        }

        Text {
            objectName: "searchError"
            visible: !results.hint && root.search.isError
            anchors.centerIn: parent
            text: root.search ? root.search.message : ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: Theme.fontSize16
        }

        Text {
            objectName: "searchNothing"
            visible: !results.hint && root.search.isSuccess && root.bloc.items.count === 0
            anchors.centerIn: parent
            text: "نتیجه‌ای یافت نشد"
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: Theme.fontSize16
        }

        PostGrid {
            id: grid
            objectName: "searchResults"
            anchors.fill: parent
            visible: !results.hint && (root.search.isSuccess || root.search.isLoadingMore) && root.bloc.items.count > 0
            model: root.bloc ? root.bloc.items : null
            showHoverDetails: true
            footer: PostGrid {
                width: grid.width
                height: root.search && root.search.isLoadingMore ? 298 + 48 : 48
                interactive: false
                placeholders: 5
                model: root.search && root.search.isLoadingMore ? 5 : 0
            }
        }
        LoadMoreTrigger {
            flickable: grid
            model: root.bloc ? root.bloc.items : null
            kind: LoadMoreTrigger.NearEnd
        }
    }

    // While the panel is open a tap anywhere else closes it, applying nothing.
    MouseArea {
        anchors.fill: parent
        visible: screen.advancedOpen
        onClicked: screen.closeAdvanced()
    }

    Loader {
        id: panelLoader
        objectName: "searchAdvancedPanel"
        active: screen.advancedOpen
        x: 32
        y: 78 + (screen.heading !== "" ? 40 : 0)
        width: Math.min(root.width - 64, 900)
        // The panel takes the keyboard when it opens: Tab goes through its controls, Escape closes it.
        // When it closes with the keys inside it, they go back to the button that opened it.
        onLoaded: item.takeKeys()
        function keysInside() {
            for (let at = root.Window.activeFocusItem; at; at = at.parent) {
                if (at === panelLoader.item)
                    return true
            }
            return false
        }
        sourceComponent: SearchAdvancedPanel {
            filters: screen.filters
            onSubmitted: filters => {
                const back = panelLoader.keysInside()
                screen.advancedSubmit(filters)
                if (back)
                    advanced.forceActiveFocus(Qt.TabFocusReason)
            }
            onDismissed: {
                const back = panelLoader.keysInside()
                screen.closeAdvanced()
                if (back)
                    advanced.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
}
