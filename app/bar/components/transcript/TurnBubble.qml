import QtQuick
import Velmora.Kit
import Velmora.Bar

// One turn of a transcript: a message bubble with its tool calls, a closed reasoning
// section, or a centred event line. `turn` is a row of the transcript model. Plain items in
// positioners, and what a turn seldom has (a model badge, tool chips) made only when it has
// it: a jump through a long transcript makes a screenful of these at once.
Item {
    id: root

    // The kit's turn kinds.
    readonly property int userKind: 0
    readonly property int reasoningKind: 2
    readonly property int eventKind: 3

    property var turn: ({})
    property TranscriptModel transcript
    readonly property int kind: turn.kind ?? 1

    implicitHeight: loader.implicitHeight

    // The three forms read this bubble's properties; this qmllint cannot see its id from
    // inside the components.
    // qmllint disable unqualified
    Loader {
        id: loader
        width: root.width
        sourceComponent: root.kind === root.eventKind ? eventLine
                       : root.kind === root.reasoningKind ? reasoning : bubble
    }

    Component {
        id: eventLine
        TranscriptLabel {
            objectName: "eventLine"
            width: root.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "\u2014 " + (root.turn.text ?? "") + " \u2014"
            font: Theme.textFont(12, Font.Normal, { italic: true })
            color: Theme.ink3
        }
    }

    Component {
        id: reasoning
        Item {
            implicitHeight: section.implicitHeight
            VlDisclosure {
                id: section
                objectName: "reasoningSection"
                x: 10
                width: root.width - 20
                label: "Reasoning"
                iconName: "brain"
                labelFont: Theme.textFont(12)
                open: root.transcript ? root.transcript.isOpen("reasoning", root.turn.key, false) : false
                onToggled: (open) => root.transcript.setOpen("reasoning", root.turn.key, open)
                content: VlPlainTextEdit {
                    text: root.turn.text ?? ""
                    font: Theme.textFont(13)
                    color: Theme.ink3
                }
            }
        }
    }

    Component {
        id: bubble
        Rectangle {
            id: bubbleFrame
            objectName: "bubble"
            readonly property bool user: root.kind === root.userKind
            implicitHeight: content.height + 24
            radius: 10
            color: user ? Theme.accentSoft : Theme.bg2
            border.width: 1
            border.color: user ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5) : Theme.line2

            Column {
                id: content
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                // Role, model badge and time, centred on one line; placed on whole pixels, as a
                // row layout would (text at a fraction of a pixel draws blurred).
                Item {
                    width: content.width
                    height: Math.max(roleRow.height, turnTime.visible ? turnTime.implicitHeight : 0)

                    Row {
                        id: roleRow
                        y: Math.round((parent.height - height) / 2)
                        spacing: 5
                        Icon {
                            y: Math.round((parent.height - height) / 2)
                            name: bubbleFrame.user ? "person" : "cpu"
                            size: 10
                            color: bubbleFrame.user ? Theme.accent : Theme.ink3
                        }
                        TranscriptLabel {
                            objectName: "roleLabel"
                            width: Math.ceil(implicitWidth)
                            y: Math.round((parent.height - height) / 2)
                            text: bubbleFrame.user ? "YOU" : "AGENT"
                            font: Theme.monoFont(10.5, Font.Medium, { letterSpacing: 1.4 })
                            color: bubbleFrame.user ? Theme.accent : Theme.ink3
                        }
                        Loader {
                            y: Math.round((parent.height - height) / 2)
                            active: (root.turn.badge ?? "") !== ""
                            visible: active
                            sourceComponent: Tag {
                                objectName: "modelBadge"
                                width: Math.ceil(implicitWidth)
                                text: root.turn.badge ?? ""
                                style: Tag.Style.Dashed
                                HoverHandler { id: badgeHover }
                                VlToolTip { shown: badgeHover.hovered; text: "The model changed here" }
                            }
                        }
                    }
                    TranscriptLabel {
                        id: turnTime
                        objectName: "turnTime"
                        x: parent.width - Math.ceil(implicitWidth)
                        y: Math.round((parent.height - height) / 2)
                        visible: text !== ""
                        text: root.turn.time ?? ""
                        font: Theme.monoFont(11)
                        color: Theme.ink3
                    }
                }
                VlPlainTextEdit {
                    objectName: "turnText"
                    width: content.width
                    visible: text !== ""
                    text: root.turn.text ?? ""
                    font: Theme.textFont(14)
                    color: Theme.ink2
                }
                Repeater {
                    model: root.turn.calls ?? []
                    ToolCallBlock {
                        required property var modelData
                        width: content.width
                        call: modelData
                        transcript: root.transcript
                    }
                }
                Loader {
                    active: (root.turn.chips ?? []).length > 0
                    visible: active
                    sourceComponent: FlowTools {
                        chips: root.turn.chips ?? []
                        more: root.turn.chipsMore ?? 0
                    }
                }
            }
        }
    }
    // qmllint enable unqualified
}
