import QtQuick
import QtQuick.Window
import Velmora.Bar

// Placed anywhere in a window's content, gives the window the page background as its
// colour. Outside a window it does nothing; once in one, it styles it.
Item {
    id: root

    visible: false

    Binding {
        target: root.Window.window
        property: "color"
        value: Theme.bg
        when: root.Window.window !== null
    }
}
