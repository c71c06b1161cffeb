import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// One turn of a synced session: who spoke and what was said, with the tools it called.
VlCard {
    id: turn

    required property var modelData

    padding: 12
    radius: 10

    ColumnLayout {
        width: turn.availableWidth
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Eyebrow { text: turn.modelData.role === "" ? "assistant" : turn.modelData.role }
            Item { Layout.fillWidth: true }
            VlText {
                visible: text !== ""
                text: turn.modelData.model
                font: Theme.monoFont(11)
                color: Theme.ink3
            }
        }
        VlSelectableText {
            Layout.fillWidth: true
            visible: turn.modelData.text !== ""
            text: turn.modelData.text
            font: Theme.textFont(14)
            color: Theme.ink2
        }
        VlText {
            Layout.fillWidth: true
            visible: turn.modelData.toolCalls.length > 0
            text: turn.modelData.toolCalls.join(" \u00B7 ")
            wrapMode: Text.Wrap
            font: Theme.monoFont(11)
            color: Theme.ink3
        }
    }
}
