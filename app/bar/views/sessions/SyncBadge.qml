import QtQuick
import Velmora.Bar

// A session's sync state as a tag, with its help text on hover.
Tag {
    id: root

    // The look the kit gives: 0 accent, 1 danger, 2 dashed, 3 warn.
    property int look: 2
    property string help

    style: look === 0 ? Tag.Style.Accent : look === 2 ? Tag.Style.Dashed : Tag.Style.Tinted
    tint: look === 1 ? Theme.danger : Theme.warn

    HoverHandler { id: hover }
    VlToolTip {
        objectName: "badgeHelp"
        shown: hover.hovered
        text: root.help
    }
}
