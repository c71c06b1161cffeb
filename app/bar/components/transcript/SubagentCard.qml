import QtQuick
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// A subagent run under a tool call: its summary line, description and final answer, and
// its steps, made only once the steps section is opened.
VlInset {
    id: root

    property var card: ({})
    property string key
    property TranscriptModel transcript

    objectName: "subagentCard"
    padding: 10
    radius: 8

    Rectangle {
        parent: root.background
        width: 3
        height: parent ? parent.height : 0
        radius: 1.5
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.7)
    }

    contentItem: ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon { name: "people"; size: 11; color: Theme.accent; Layout.alignment: Qt.AlignTop }
            VlSelectableText {
                objectName: "subagentHeader"
                Layout.fillWidth: true
                text: root.card.header ?? ""
                font: Theme.textFont(12, Font.DemiBold)
                color: root.card.failed ? Theme.danger : Theme.ink
            }
        }
        VlSelectableText {
            Layout.fillWidth: true
            visible: root.card.hasDescription === true
            text: root.card.description ?? ""
            font: Theme.textFont(12)
        }
        VlText {
            objectName: "subagentTruncated"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.card.truncatedNote ?? ""
            font: Theme.textFont(11)
            color: Theme.ink3
            wrapMode: Text.Wrap
        }
        VlSelectableText {
            objectName: "finalAnswer"
            Layout.fillWidth: true
            visible: root.card.hasFinalAnswer === true
            text: root.card.finalAnswer ?? ""
            font: Theme.textFont(13)
            color: Theme.ink2
        }
        // qmllint disable unqualified
        VlDisclosure {
            objectName: "stepsSection"
            Layout.fillWidth: true
            visible: (root.card.stepCount ?? 0) > 0
            label: open ? "Hide steps" : (root.card.showSteps ?? "")
            open: root.transcript ? root.transcript.isOpen("steps", root.key, false) : false
            onToggled: (open) => root.transcript.setOpen("steps", root.key, open)
            // Unbound (no pragma): the disclosure's Loader, in another file, makes this.
            content: Column {
                spacing: 8
                Repeater {
                    model: root.transcript ? root.transcript.steps(root.key) : []
                    // By address: a step's bubble may hold a card like this one, and a
                    // document may not name a type that names it back.
                    Loader {
                        required property var modelData
                        width: root.availableWidth
                        Component.onCompleted: setSource(Qt.resolvedUrl("TurnBubble.qml"),
                                                         { turn: modelData, transcript: root.transcript })
                        onLoaded: item.width = Qt.binding(() => width)
                    }
                }
            }
        }
        // qmllint enable unqualified
    }
}
