import QtQuick
import Velmora.Bar

// A small upper-case label above content. Given a width (a layout's column), it wraps within
// it: a label from outside (a provider's variable) may be any length, with no break in it.
VlText {
    font: Theme.monoFont(10.5, Font.Medium, { letterSpacing: 1.4, capitalization: Font.AllUppercase })
    color: Theme.ink3
    wrapMode: Text.Wrap
}
