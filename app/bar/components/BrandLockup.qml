import QtQuick
import Velmora.Bar

// The mark and the wordmark, at the top of the window's sidebar.
Row {
    spacing: 9
    Accessible.role: Accessible.StaticText
    Accessible.name: "Velmora"

    BrandMark {
        anchors.verticalCenter: parent.verticalCenter
        size: 20
    }
    VlText {
        anchors.verticalCenter: parent.verticalCenter
        text: "Velmora"
        font: Theme.displayFont(16, Font.DemiBold, { letterSpacing: -0.3 })
        color: Theme.ink
        Accessible.ignored: true
    }
}
