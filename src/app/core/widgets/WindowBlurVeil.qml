import QtQuick
import Qt5Compat.GraphicalEffects
import Zelmora.core

// The veil under a modal dialog (its Overlay.modal): the window as it stands, blurred in place, under
// a dark tint. It blurs the window's own content (header and sidebar included) and, when the dialog
// was opened from another popup (a chooser sheet), that popup too, each where it stands. One item
// alone, drawn over the whole overlay, came out enlarged and shifted.
Item {
    id: veil

    // Any item of the window behind the dialog; with none the veil is the tint alone.
    property Item backdrop: null
    property real radius: Theme.blurRadius14
    property color tint: Theme.black55
    // The name each blurred layer carries, for whoever looks for it.
    property string blurName: ""

    // The veil stands in the window's overlay, whose parent holds the window's content.
    readonly property var layers: {
        const overlay = veil.parent
        const content = overlay ? overlay.parent : null
        if (!content || !veil.backdrop)
            return []
        const found = []
        for (let i = 0; i < content.children.length; ++i) {
            const child = content.children[i]
            if (child !== overlay && child.visible && child.width > 0 && child.height > 0)
                found.push(child)
        }
        // The popup the backdrop stands in, over the window's content.
        let item = veil.backdrop
        while (item && item.parent && item.parent !== overlay)
            item = item.parent
        if (item && item.parent === overlay)
            found.push(item)
        return found
    }

    Repeater {
        model: veil.layers
        delegate: FastBlur {
            required property Item modelData
            objectName: veil.blurName
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: veil.radius
            source: ShaderEffectSource {
                sourceItem: modelData
                live: false
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: veil.tint
    }
}
