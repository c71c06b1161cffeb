import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The workspace's model for each role: connect, change or disconnect it.
SettingsCard {
    id: root

    property var page: null

    signal destructive(string title, string detail, string button, var action)

    objectName: "modelsCard"
    title: "Models"
    footer: "Connecting or changing a model needs a workspace admin. Keys are sent once and never shown again."

    VlRow {
        objectName: "modelsError"
        visible: !!root.page && root.page.modelsError !== ""
        Notice {
            width: Math.min(parent.width, implicitWidth)
            kind: Notice.Kind.Warn
            text: root.page ? root.page.modelsError : ""
        }
    }
    // The rows read the card's properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.page ? root.page.modelRows : []
        VlRow {
            id: roleRow
            required property var modelData
            objectName: "role-" + modelData.title

            RowLayout {
                width: parent.width
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    VlText {
                        text: roleRow.modelData.title
                        font: Theme.textFont(14, Font.DemiBold)
                        color: Theme.ink
                    }
                    VlText {
                        objectName: "detail"
                        Layout.fillWidth: true
                        text: roleRow.modelData.detail
                        font: Theme.monoFont(11)
                        color: Theme.ink3
                        wrapMode: Text.WrapAnywhere
                    }
                    VlText {
                        objectName: "missing"
                        Layout.fillWidth: true
                        visible: roleRow.modelData.missing !== ""
                        text: roleRow.modelData.missing
                        font: Theme.textFont(12)
                        color: Theme.warn
                        wrapMode: Text.Wrap
                    }
                }
                Tag {
                    objectName: "status"
                    visible: roleRow.modelData.hasStatus
                    text: roleRow.modelData.status
                    style: roleRow.modelData.works ? Tag.Style.Accent : Tag.Style.Tinted
                    tint: Theme.warn
                }
                PrimaryButton {
                    objectName: "connectButton"
                    visible: !roleRow.modelData.connected
                    small: true
                    text: "Connect\u2026"
                    onClicked: root.page.edit(roleRow.modelData.role)
                }
                GhostButton {
                    objectName: "changeButton"
                    visible: roleRow.modelData.connected
                    small: true
                    text: "Change\u2026"
                    onClicked: root.page.edit(roleRow.modelData.role)
                }
                GhostButton {
                    objectName: "disconnectButton"
                    visible: roleRow.modelData.connected
                    small: true
                    destructive: true
                    text: "Disconnect"
                    onClicked: root.destructive("Disconnect the " + roleRow.modelData.title + " model?",
                                                "Jobs for this role fall back to the workspace default.",
                                                "Disconnect", () => root.page.disconnect(roleRow.modelData.role))
                }
            }
        }
    }
    // qmllint enable unqualified
}
