import QtQuick
import Velmora.Bar

// A small upper-case label above content.
VlText {
    font: Theme.monoFont(10.5, Font.Medium, { letterSpacing: 1.4, capitalization: Font.AllUppercase })
    color: Theme.ink3
}
