import QtQuick
import Velmora.Bar

// A title in the display face: 30 for pages, 19 for panes, 26 for large figures.
VlText {
    property real size: 19

    font: Theme.displayFont(size, Font.DemiBold, { letterSpacing: -0.4 })
    color: Theme.ink
}
