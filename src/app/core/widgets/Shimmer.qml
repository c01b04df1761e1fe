import QtQuick
import Zelmora.core

// A placeholder block with a slow pulse.
Rectangle {
    color: Theme.color24242B
    SequentialAnimation on opacity {
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.55; duration: 700; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.55; to: 1; duration: 700; easing.type: Easing.InOutQuad }
    }
}
