import QtQuick
import Velmora.Bar

// A block set into the page (a citation, a code block, a tool call): the card's shape on
// the page background.
VlCard {
    radius: 8
    padding: 10
    fill: Theme.bg
}
