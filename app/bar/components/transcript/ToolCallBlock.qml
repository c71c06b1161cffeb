import QtQuick
import Velmora.Kit
import Velmora.Bar

// One tool call: its name, path and outcome; its input; its output in a section whose
// open state the transcript keeps; or the card of the subagent it started. Plain items in a
// column, and each part made only when the call has it.
Item {
    id: root

    property var call: ({})
    property TranscriptModel transcript

    implicitHeight: column.height

    Rectangle {
        width: 2
        height: parent.height
        color: Theme.line
    }

    Column {
        id: column
        x: 8
        width: root.width - 8
        spacing: 6

        // Icon, name, the path shortened in its middle, and the outcome at the far end; on whole
        // pixels, as a row layout would place them.
        Item {
            width: column.width
            height: Math.max(toolIcon.height, toolName.implicitHeight,
                             toolPath.visible ? toolPath.implicitHeight : 0,
                             toolOutcome.visible ? toolOutcome.implicitHeight : 0)

            Icon {
                id: toolIcon
                y: Math.round((parent.height - height) / 2)
                name: "wrench"
                size: 10
            }
            TranscriptLabel {
                id: toolName
                objectName: "toolName"
                x: toolIcon.width + 6
                y: Math.round((parent.height - height) / 2)
                // Its whole name, unless that would run past the outcome: then elided.
                width: Math.max(0, Math.min(Math.ceil(implicitWidth),
                                            (toolOutcome.visible ? toolOutcome.x - 6 : parent.width) - x))
                text: root.call.name ?? ""
                font: Theme.monoFont(11.5, Font.Medium)
                color: Theme.ink
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TranscriptLabel {
                id: toolPath
                objectName: "toolPath"
                x: toolName.x + toolName.width + 6
                width: Math.max(0, (toolOutcome.visible ? toolOutcome.x - 6 : parent.width) - x)
                y: Math.round((parent.height - height) / 2)
                visible: text !== ""
                text: root.call.path ?? ""
                font: Theme.monoFont(11)
                color: Theme.ink3
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            TranscriptLabel {
                id: toolOutcome
                objectName: "toolOutcome"
                x: parent.width - Math.ceil(implicitWidth)
                y: Math.round((parent.height - height) / 2)
                visible: text !== ""
                text: root.call.outcome ?? ""
                font: Theme.textFont(11)
                color: root.call.outcomeDanger ? Theme.danger : Theme.ink3
            }
        }

        // qmllint disable unqualified
        Loader {
            width: column.width
            active: root.call.hasSubagent === true && root.call.hasInput === true
            visible: active
            sourceComponent: VlDisclosure {
                objectName: "promptSection"
                label: "Prompt"
                open: root.transcript ? root.transcript.isOpen("prompt", root.call.key, false) : false
                onToggled: (open) => root.transcript.setOpen("prompt", root.call.key, open)
                // Unbound (no pragma): the disclosure's Loader, in another file, makes this.
                content: InsetText { text: root.call.input ?? "" }
            }
        }
        Loader {
            width: column.width
            active: root.call.hasSubagent !== true && root.call.hasInput === true
            visible: active
            sourceComponent: InsetText {
                objectName: "toolInput"
                text: root.call.input ?? ""
            }
        }
        Loader {
            width: column.width
            active: root.call.hasSubagent === true
            visible: active
            sourceComponent: SubagentCard {
                card: root.call.subagent
                key: root.call.key
                transcript: root.transcript
            }
        }
        Loader {
            width: column.width
            active: root.call.hasOutput === true
            visible: active
            sourceComponent: VlDisclosure {
                objectName: "outputSection"
                label: root.call.outputLabel ?? ""
                open: root.transcript ? root.transcript.isOpen("output", root.call.key, root.call.outputOpen) : false
                onToggled: (open) => root.transcript.setOpen("output", root.call.key, open)
                content: InsetText { text: root.call.output ?? "" }
            }
        }
        // qmllint enable unqualified
    }
}
