import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The placeholder of a title card in the grids: the poster's block and two short bars.
Column {
    spacing: 0
    Shimmer { width: 162; height: 214; radius: Theme.radius10 }
    Item { width: 1; height: 8 }
    Shimmer { width: 72; height: 14; radius: Theme.radius4; anchors.horizontalCenter: parent.horizontalCenter }
    Item { width: 1; height: 4 }
    Shimmer { width: 96; height: 12; radius: Theme.radius4; anchors.horizontalCenter: parent.horizontalCenter }
}
