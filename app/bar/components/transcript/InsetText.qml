pragma ComponentBehavior: Bound

import QtQuick
import Velmora.Bar

// A tool's input or output: the whole text in the code face, selectable, on the inset look.
VlInset {
    id: root

    property string text

    padding: 8
    radius: 8
    contentItem: VlSelectableText {
        text: root.text
        font: Theme.monoFont(11)
        color: Theme.ink2
    }
}
