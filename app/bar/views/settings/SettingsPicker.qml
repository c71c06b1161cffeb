import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A pop-up list in the page's colours: the chosen entry in a field-like box with the
// up-down chevrons, the entries in a panel below it.
ComboBox {
    id: root

    font: Theme.textFont(13)
    // As wide as its widest entry, so the chosen one is never cut.
    readonly property real widestEntry: {
        const entries = model  // measured again when the list changes
        let widest = metrics.advanceWidth(displayText)
        for (let i = 0; entries && i < count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(textAt(i)))
        return Math.ceil(widest)
    }
    implicitWidth: Math.max(120, widestEntry + leftPadding + rightPadding)
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 28

    FontMetrics {
        id: metrics
        font: root.font
    }

    contentItem: VlText {
        text: root.displayText
        font: root.font
        color: root.enabled ? Theme.ink : Theme.ink3
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: root.width - width - 9
        y: (root.height - height) / 2
        name: "chevrons-updown"
        size: 12
        color: Theme.ink3
    }
    background: Rectangle {
        radius: 8
        color: Theme.bg2
        border.width: 1
        border.color: root.hovered || root.visualFocus ? Theme.accent : Theme.fieldLine
    }
    // The entries read the list's properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        contentItem: VlText {
            text: root.textRole ? entry.modelData[root.textRole] : entry.modelData
            font: root.font
            color: Theme.ink
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: entry.highlighted ? Theme.accentSoft : "transparent"
        }
    }
    // qmllint enable unqualified
    popup.background: Rectangle {
        radius: 8
        color: Theme.bg2
        border.width: 1
        border.color: Theme.line
    }
}
