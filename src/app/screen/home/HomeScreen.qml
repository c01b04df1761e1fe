import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.home

// The home page inside the main layout: the sections that start-up loaded, top to bottom. It loads
// nothing itself and follows the shared list of sections.
Rectangle {
    id: root
    objectName: "homeScreen"

    property RoutePage routePage

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ListView {
        id: page
        objectName: "homeSections"
        anchors.fill: parent
        clip: true
        cacheBuffer: 1200
        boundsBehavior: Flickable.StopAtBounds
        model: HomeSectionsModel { id: sections }

        delegate: Loader {
            id: row
            required property string kind
            required property var section
            required property int index
            width: ListView.view.width
            // Rows made ahead in the cache buffer are not on screen: their slider does not advance.
            readonly property bool inView: y + height > page.contentY && y < page.contentY + page.height
            sourceComponent: kind === "slider" ? sliderRow : kind === "single" ? singleRow : listRow

            Component {
                id: sliderRow
                HomeSlider {
                    slides: row.section.slides
                    inView: row.inView
                }
            }
            Component {
                id: singleRow
                HomeSingleSection { section: row.section }
            }
            Component {
                id: listRow
                HomeListSection {
                    section: row.section
                    onViewAll: {
                        const archive = sections.viewAllArchive(row.index)
                        if (archive !== undefined)
                            Router.push(RoutePaths.taxonomyPosts, archive)
                    }
                }
            }
        }

        footer: Item { width: 1; height: 24 }

        RevealFocus {
            flickable: page
        }
    }
}
