import QtQuick
import QtQuick.Controls.Basic
import Velmora.Kit
import Velmora.Bar

// The job runner on this computer: the switch, the agent and its model, whether each agent
// program is there and signed in, what the runner is doing and where jobs are routed.
SettingsCard {
    id: root

    property var runner: null

    readonly property bool enabledNow: !!runner && runner.enabled === true

    objectName: "runnerCard"
    title: "Brain jobs on this computer"
    footer: "Your Claude or ChatGPT subscription can only be used inside Claude Code or Codex, so the brain never "
            + "holds it: while this is on, your own CLI on this computer answers your brain's model jobs (one at a "
            + "time, with tools off and a read-only sandbox). Turning it off sends your jobs back to the workspace's "
            + "model. Prompts and answers are never logged."

    Component.onCompleted: if (!!runner) runner.refreshServer()

    RunnerCard {
        id: card
        runner: root.runner ?? null
    }

    ToggleRow {
        objectName: "enabledRow"
        title: "Run brain jobs with my subscription"
        checked: root.enabledNow
        onToggled: (on) => root.runner.enabled = on
    }
    SettingsRow {
        title: "Agent"
        VlPicker {
            objectName: "agentPicker"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Agent"
            font: Theme.textFont(13)
            textRole: "text"
            valueRole: "value"
            model: [
                { text: "Claude Code \u2014 Claude subscription", value: RunnerAgent.Claude },
                { text: "Codex \u2014 ChatGPT subscription", value: RunnerAgent.Codex }
            ]
            currentIndex: !!root.runner && root.runner.agent === RunnerAgent.Codex ? 1 : 0
            onActivated: (index) => root.runner.agent = valueAt(index)
        }
    }
    SettingsRow {
        title: "Model"
        VlPicker {
            objectName: "modelPicker"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "Model"
            font: Theme.textFont(13)
            textRole: "text"
            valueRole: "value"
            model: card.modelItems
            currentIndex: card.modelIndex
            // A new menu resets the picker's index: it follows the model's choice again.
            onModelChanged: currentIndex = Qt.binding(() => card.modelIndex)
            onActivated: (index) => root.runner.model = valueAt(index)
        }
        VlField {
            anchors.verticalCenter: parent.verticalCenter
            focused: contentItem.activeFocus
            outline: false
            implicitWidth: Math.max(140, implicitContentWidth + leftPadding + rightPadding)
            contentItem: VlTextField {
                objectName: "customModel"
                placeholderText: "Custom model id"
                text: card.customModel
                onTextEdited: card.customModel = text
                onAccepted: card.useCustomModel()
            }
        }
        GhostButton {
            objectName: "useButton"
            anchors.verticalCenter: parent.verticalCenter
            small: true
            text: "Use"
            enabled: card.canUseCustomModel
            onClicked: card.useCustomModel()
        }
    }
    Repeater {
        model: card.agentRows
        SettingsRow {
            id: agentRow
            required property var modelData
            objectName: "agent-" + modelData.title
            title: modelData.title
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VlText {
                    objectName: "summary"
                    anchors.right: parent.right
                    text: agentRow.modelData.summary
                    font: Theme.textFont(13)
                    color: agentRow.modelData.loggedIn ? Theme.accent : Theme.ink3
                }
                VlText {
                    objectName: "location"
                    anchors.right: parent.right
                    visible: agentRow.modelData.location !== ""
                    width: Math.min(implicitWidth, 360)
                    text: agentRow.modelData.location
                    font: Theme.monoFont(11)
                    color: Theme.ink3
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }
    }
    Repeater {
        model: root.enabledNow ? root.runner.statusLines : []
        VlRow {
            id: lineRow
            required property string modelData
            VlText {
                text: lineRow.modelData
                font: Theme.textFont(13)
                color: Theme.ink2
            }
        }
    }
    VlRow {
        objectName: "routeRow"
        visible: root.enabledNow && card.routeLine !== ""
        VlText {
            text: card.routeLine
            font: Theme.textFont(12)
            color: Theme.ink3
        }
    }
    VlRow {
        objectName: "routeError"
        visible: !!root.runner && root.runner.routeError !== ""
        Notice {
            width: Math.min(parent.width, implicitWidth)
            kind: Notice.Kind.Warn
            text: root.runner ? root.runner.routeError : ""
        }
    }
    VlRow {
        GhostButton {
            objectName: "checkAgentsButton"
            small: true
            text: "Check Agents Again"
            onClicked: root.runner.refreshAgents()
        }
    }
}
