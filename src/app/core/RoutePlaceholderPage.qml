import QtQuick
import Zelmora.core

// A plain page with a title: for routes whose screen is not there yet and for routes whose argument is
// missing or of the wrong kind. Outside the main layout it fills the window, so it brings its own way
// back.
Rectangle {
    id: page
    property RoutePage routePage
    property string title: routePage ? routePage.title : ""

    color: Theme.desktopBgColor

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: page.title
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize16
        font.weight: Font.Medium
    }

    Loader {
        anchors.fill: parent
        active: page.routePage ? !page.routePage.inShell : false
        sourceComponent: RouteBackControls {}
    }
}
