import QtQuick
import Velmora.Bar

// Text the user can select and copy, never read as markup, laid out once: for text set in a
// width someone else gives it (a transcript makes thousands of these).
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Theme.ink3
    selectionColor: Theme.accentSoft
    selectedTextColor: Theme.ink
    font: Theme.textFont(13)
    activeFocusOnPress: true
}
