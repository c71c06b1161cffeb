import QtQuick
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// One tool call: its name, path and outcome; its input; its output in a section whose
// open state the transcript keeps; or the card of the subagent it started.
Item {
    id: root

    property var call: ({})
    property TranscriptModel transcript

    implicitHeight: column.implicitHeight
    implicitWidth: column.implicitWidth + 8

    Rectangle {
        width: 2
        height: parent.height
        color: Theme.line
    }

    ColumnLayout {
        id: column
        x: 8
        width: root.width - 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon { name: "wrench"; size: 10 }
            VlText {
                objectName: "toolName"
                text: root.call.name ?? ""
                font: Theme.monoFont(11.5, Font.Medium)
                color: Theme.ink
            }
            VlText {
                objectName: "toolPath"
                Layout.fillWidth: true
                visible: (root.call.path ?? "") !== ""
                text: root.call.path ?? ""
                font: Theme.monoFont(11)
                color: Theme.ink3
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Item { Layout.fillWidth: true; visible: (root.call.path ?? "") === "" }
            VlText {
                objectName: "toolOutcome"
                visible: text !== ""
                text: root.call.outcome ?? ""
                font: Theme.textFont(11)
                color: root.call.outcomeDanger ? Theme.danger : Theme.ink3
            }
        }

        // qmllint disable unqualified
        VlDisclosure {
            objectName: "promptSection"
            Layout.fillWidth: true
            visible: root.call.hasSubagent === true && root.call.hasInput === true
            label: "Prompt"
            open: root.transcript ? root.transcript.isOpen("prompt", root.call.key, false) : false
            onToggled: (open) => root.transcript.setOpen("prompt", root.call.key, open)
            // Unbound (no pragma): the disclosure's Loader, in another file, makes this.
            content: InsetText { text: root.call.input ?? "" }
        }
        InsetText {
            objectName: "toolInput"
            Layout.fillWidth: true
            visible: root.call.hasSubagent !== true && root.call.hasInput === true
            text: root.call.input ?? ""
        }
        Loader {
            Layout.fillWidth: true
            active: root.call.hasSubagent === true
            visible: active
            sourceComponent: SubagentCard {
                card: root.call.subagent
                key: root.call.key
                transcript: root.transcript
            }
        }
        VlDisclosure {
            objectName: "outputSection"
            Layout.fillWidth: true
            visible: root.call.hasOutput === true
            label: root.call.outputLabel ?? ""
            open: root.transcript && root.call.hasOutput === true
                  ? root.transcript.isOpen("output", root.call.key, root.call.outputOpen) : false
            onToggled: (open) => root.transcript.setOpen("output", root.call.key, open)
            content: InsetText { text: root.call.output ?? "" }
        }
        // qmllint enable unqualified
    }
}
