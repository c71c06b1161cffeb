import QtQuick
import Velmora.Kit
import Velmora.Bar

// A session's sync state as a tag, with its help text on hover.
Tag {
    id: root

    // The look the kit gives.
    property int look: BadgeLook.Dashed
    property string help

    style: look === BadgeLook.Accent ? Tag.Style.Accent : look === BadgeLook.Dashed ? Tag.Style.Dashed : Tag.Style.Tinted
    tint: look === BadgeLook.Danger ? Theme.danger : Theme.warn

    HoverHandler { id: hover }
    VlToolTip {
        objectName: "badgeHelp"
        shown: hover.hovered
        text: root.help
    }
}
