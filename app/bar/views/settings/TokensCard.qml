import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The workspace's API tokens by name and prefix: revoke one, or create one on the web.
SettingsCard {
    id: root

    property var page: null

    readonly property var tokenList: page ? page.tokenRows : []
    readonly property string error: page ? page.tokensError : ""

    signal destructive(string title, string detail, string button, var action)

    objectName: "tokensCard"
    title: "API tokens"
    footer: "New tokens are minted from the web sign-in only, so a token can never create another; create them in the browser."

    VlRow {
        objectName: "tokensError"
        visible: root.error !== ""
        Notice {
            width: Math.min(parent.width, implicitWidth)
            kind: Notice.Kind.Warn
            text: root.error
        }
    }
    VlRow {
        objectName: "noTokens"
        visible: root.error === "" && root.tokenList.length === 0
        VlText {
            text: "No API tokens."
            font: Theme.textFont(13)
            color: Theme.ink3
        }
    }
    // The rows read the card's properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.tokenList
        VlRow {
            id: tokenRow
            required property var modelData
            objectName: "token-" + modelData.prefix

            RowLayout {
                width: parent.width
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    VlText {
                        objectName: "name"
                        Layout.fillWidth: true
                        text: tokenRow.modelData.name
                        font: Theme.textFont(14, Font.DemiBold)
                        color: Theme.ink
                        elide: Text.ElideRight
                    }
                    VlText {
                        objectName: "detail"
                        Layout.fillWidth: true
                        text: tokenRow.modelData.detail
                        font: Theme.monoFont(11)
                        color: Theme.ink3
                        elide: Text.ElideRight
                    }
                }
                GhostButton {
                    objectName: "revokeButton"
                    small: true
                    destructive: true
                    text: "Revoke"
                    onClicked: root.destructive("Revoke \u201c" + tokenRow.modelData.name + "\u201d?",
                                                "Anything using " + tokenRow.modelData.prefix + "\u2026 stops working immediately.",
                                                "Revoke", () => root.page.revoke(tokenRow.modelData.prefix))
                }
            }
        }
    }
    // qmllint enable unqualified
    VlRow {
        GhostButton {
            objectName: "createTokenButton"
            small: true
            text: "Create a Token in the Browser\u2026"
            onClicked: root.page.openSettingsWebPage()
        }
    }
}
