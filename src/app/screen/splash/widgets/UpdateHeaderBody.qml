import QtQuick
import Zelmora.core

// "A new version is ready", with the version's name when there is one.
Column {
    id: root

    property string versionName

    width: parent ? parent.width : implicitWidth
    spacing: Theme.space4

    UpdateBodyText {
        text: "نسخه جدید اپلیکیشن آماده است."
    }
    UpdateBodyText {
        objectName: "updateVersionName"
        visible: root.versionName.trim().length > 0
        text: "نسخه: " + root.versionName
    }
}
