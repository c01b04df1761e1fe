import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.home
import Zelmora.screen.search

// Every filter at once: four rows of three controls and the submit button. Its working values start
// from the screen's filters each time it opens; only the submit hands them on.
Rectangle {
    id: root
    objectName: "advancedPanel"

    property var filters: SearchOptions.defaultFilters()
    signal submitted(var filters)
    // Escape: closed without applying anything.
    signal dismissed()

    Keys.onEscapePressed: root.dismissed()

    // The keyboard goes to the first control: Tab walks on from the control that has it, and the panel
    // itself is no stop of its own.
    function takeKeys() { genre.forceActiveFocus(Qt.TabFocusReason) }

    property int typeKey: SearchOptions.typeKeyOf(filters.type)
    property int genreId: filters.genreId
    property int imdb: filters.imdb
    property string orderBy: filters.orderBy !== "" ? filters.orderBy : "date"
    property int country: filters.country
    property int language: filters.language
    property int ageRateId: SearchOptions.ageRateIdOf(filters.ageRate)
    property bool isDubbed: filters.isDubbed
    property int yearFrom: filters.yearFrom
    property int yearTo: filters.yearTo

    function submit() {
        root.submitted(SearchOptions.buildFilters(root.typeKey, root.genreId, root.imdb, root.orderBy, root.country,
                                                  root.language, root.ageRateId, root.isDubbed, root.yearFrom,
                                                  root.yearTo, actor.text, director.text))
    }

    implicitHeight: content.implicitHeight + 48
    radius: Theme.radius16
    color: Theme.color16161B
    border.color: Qt.rgba(1, 1, 1, 0.1)

    // Taps inside do not reach the layer that closes the panel.
    MouseArea { anchors.fill: parent }

    Column {
        id: content
        x: 24
        y: 24
        width: root.width - 48
        spacing: Theme.space14

        Text {
            width: parent.width
            text: "جست و جوی پیشرفته"
            color: "white"
            font.pixelSize: Theme.fontSize18
            font.bold: true
        }

        Grid {
            id: grid
            width: parent.width
            columns: 3
            columnSpacing: Theme.space12
            rowSpacing: Theme.space12
            readonly property real cell: (width - 2 * columnSpacing) / 3

            SearchFilterSelect {
                id: genre
                objectName: "selectGenre"
                width: grid.cell
                label: "ژانر فیلم ها"
                options: SearchOptions.genres()
                current: root.genreId
                fallback: "همه"
                onChosen: key => root.genreId = key
            }
            SearchFilterSelect {
                objectName: "selectAgeRate"
                width: grid.cell
                label: "رده سنی"
                options: SearchOptions.ageRates()
                current: root.ageRateId
                fallback: "همه"
                onChosen: key => root.ageRateId = key
            }
            SearchFilterSelect {
                objectName: "selectType"
                width: grid.cell
                label: "نوع عنوان"
                options: SearchOptions.types()
                current: root.typeKey
                fallback: "همه"
                onChosen: key => root.typeKey = key
            }
            SearchFilterSelect {
                objectName: "selectImdb"
                width: grid.cell
                label: "امتیاز IMDb"
                options: SearchOptions.imdbs()
                current: root.imdb
                fallback: "همه امتیاز ها"
                onChosen: key => root.imdb = key
            }
            SearchFilterSelect {
                objectName: "selectLanguage"
                width: grid.cell
                label: "زبان ها"
                options: SearchOptions.languages()
                current: root.language
                fallback: "همه"
                onChosen: key => root.language = key
            }
            SearchFilterSelect {
                objectName: "selectCountry"
                width: grid.cell
                label: "کشور ها"
                options: SearchOptions.countries()
                current: root.country
                fallback: "همه"
                onChosen: key => root.country = key
            }
            SearchTextFilter {
                id: director
                objectName: "directorField"
                width: grid.cell
                hint: "نام کارگردان"
                onAccepted: root.submit()
                text: root.filters.director
            }
            SearchTextFilter {
                id: actor
                objectName: "actorField"
                width: grid.cell
                hint: "نام بازیگر"
                onAccepted: root.submit()
                text: root.filters.actor
            }
            SearchFilterSelect {
                objectName: "selectSort"
                width: grid.cell
                label: "مرتب سازی نتایج"
                options: SearchOptions.sortEntries()
                current: root.orderBy
                fallback: "جدید‌ترین ها"
                onChosen: key => root.orderBy = key
            }
            SearchFilterSelect {
                objectName: "selectYearFrom"
                width: grid.cell
                label: "از سال"
                options: SearchOptions.years()
                current: root.yearFrom
                fallback: "همه"
                small: true
                onChosen: key => root.yearFrom = key
            }
            SearchFilterSelect {
                objectName: "selectYearTo"
                width: grid.cell
                label: "تا سال"
                options: SearchOptions.years()
                current: root.yearTo
                fallback: "همه"
                small: true
                onChosen: key => root.yearTo = key
            }
            Rectangle {
                objectName: "dubbedToggle"
                width: grid.cell
                height: 52
                radius: Theme.radius10
                color: Theme.inputColor
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space14
                    anchors.verticalCenter: parent.verticalCenter
                    text: "فقط دوبله"
                    color: "white"
                    font.pixelSize: Theme.fontSize15
                }
                Switch {
                    objectName: "dubbedSwitch"
                    Accessible.name: "فقط دوبله"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space6
                    anchors.verticalCenter: parent.verticalCenter
                    checked: root.isDubbed
                    onToggled: root.isDubbed = checked
                }
                MouseArea {
                    anchors.fill: parent
                    anchors.rightMargin: Theme.space70
                    onClicked: root.isDubbed = !root.isDubbed
                }
            }
        }

        HomeOutlinedButton {
            objectName: "advancedSubmit"
            width: parent.width
            filled: true
            text: "جست و جوی پیشرفته"
            picture: ZelmoraAssets.image("search_magnifer.svg")
            onClicked: root.submit()
        }
    }
}
