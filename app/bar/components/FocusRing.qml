import QtQuick
import Velmora.Bar

// The keyboard's focus ring, one for every control: a 2-pixel accent line that follows the
// control's corners 1 pixel clear of its edge. It lies outside the control, so showing it
// moves nothing. Declared in the control's background; `shown` is the control's visualFocus
// (or, for a list or another plain item, a KeyboardFocus's `shown`).
Rectangle {
    property bool shown: false
    // The corners of what it surrounds.
    property real controlRadius: 8
    // How far beyond the edge it reaches; negative draws it inside, where the edge is clipped
    // (a list's own bounds).
    property real outset: 3

    objectName: "focusRing"
    visible: shown
    anchors.fill: parent
    anchors.margins: -outset
    radius: Math.max(0, controlRadius + outset)
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}
