import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The app's one-line text input, set in a VlField (which draws its box): the text in ink and
// the placeholder in ink3, readable in dark and light alike. A screen reader calls it by its
// placeholder; a field with a label beside it, or with no placeholder, names itself.
TextField {
    Accessible.name: placeholderText
    font: Theme.textFont(13)
    color: Theme.ink
    placeholderTextColor: Theme.ink3
    background: null
    padding: 0
}
