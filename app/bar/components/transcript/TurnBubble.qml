import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// One turn of a transcript: a message bubble with its tool calls, a closed reasoning
// section, or a centred event line. `turn` is a row of the transcript model.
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
        VlText {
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
                content: VlSelectableText {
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
            implicitHeight: content.implicitHeight + 24
            radius: 10
            color: user ? Theme.accentSoft : Theme.bg2
            border.width: 1
            border.color: user ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5) : Theme.line2

            ColumnLayout {
                id: content
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true
                    Icon {
                        name: bubbleFrame.user ? "person" : "cpu"
                        size: 10
                        color: bubbleFrame.user ? Theme.accent : Theme.ink3
                    }
                    VlText {
                        objectName: "roleLabel"
                        text: bubbleFrame.user ? "YOU" : "AGENT"
                        font: Theme.monoFont(10.5, Font.Medium, { letterSpacing: 1.4 })
                        color: bubbleFrame.user ? Theme.accent : Theme.ink3
                    }
                    Tag {
                        objectName: "modelBadge"
                        visible: (root.turn.badge ?? "") !== ""
                        text: root.turn.badge ?? ""
                        style: Tag.Style.Dashed
                        HoverHandler { id: badgeHover }
                        ToolTip.visible: badgeHover.hovered
                        ToolTip.text: "The model changed here"
                    }
                    Item { Layout.fillWidth: true }
                    VlText {
                        objectName: "turnTime"
                        visible: text !== ""
                        text: root.turn.time ?? ""
                        font: Theme.monoFont(11)
                        color: Theme.ink3
                    }
                }
                VlSelectableText {
                    objectName: "turnText"
                    Layout.fillWidth: true
                    visible: (root.turn.text ?? "") !== ""
                    text: root.turn.text ?? ""
                    font: Theme.textFont(14)
                    color: Theme.ink2
                }
                Repeater {
                    model: root.turn.calls ?? []
                    ToolCallBlock {
                        required property var modelData
                        Layout.fillWidth: true
                        call: modelData
                        transcript: root.transcript
                    }
                }
                FlowTools {
                    visible: (root.turn.chips ?? []).length > 0
                    chips: root.turn.chips ?? []
                    more: root.turn.chipsMore ?? 0
                }
            }
        }
    }
    // qmllint enable unqualified
}
