import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// Every design component in each of its states, in the current scheme: for looking at
// (the gallery program's --snapshot) and for the view tests' checks over the whole set.
Window {
    id: gallery

    width: 1440
    height: 1500
    visible: true
    title: "Velmora design gallery"
    color: Theme.bg

    property var selection: "b"

    readonly property var tokens: ["bg", "bg2", "bg3", "ink", "ink2", "ink3", "line", "line2", "fieldLine",
        "accent", "accentInk", "accentSoft", "project", "decision", "customer", "warn", "danger"]
    readonly property var icons: ["warning", "inbox", "brain", "mark", "book", "question-chat", "clock-check",
        "chart", "clock-history", "folder-gear", "gear", "folder", "folder-fill", "search", "close-circle",
        "arrow-up-right", "doc", "pencil", "new-note", "globe", "check-seal", "refresh", "sync", "copy",
        "chevrons-updown", "chevron-right", "person", "cpu", "chat", "chats", "person-alert", "check-circle",
        "circle", "minus-circle", "wrench", "people", "sparkle-search"]

    WindowChrome {}

    VlPage {
        anchors.fill: parent

        RowLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 28

            // Column 1: tokens, type, marks, icons.
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 400
                spacing: 14

                Row {
                    spacing: 16
                    BrandLockup { anchors.verticalCenter: parent.verticalCenter }
                    Tag { anchors.verticalCenter: parent.verticalCenter; text: Theme.dark ? "dark" : "light"; style: Tag.Style.Accent }
                }
                Eyebrow { text: "Colour tokens" }
                GridLayout {
                    columns: 3
                    columnSpacing: 10
                    rowSpacing: 6
                    Repeater {
                        model: gallery.tokens
                        RowLayout {
                            required property string modelData
                            spacing: 6
                            Rectangle {
                                width: 18
                                height: 18
                                radius: 4
                                color: Theme[parent.modelData]
                                border.width: 1
                                border.color: Theme.line
                            }
                            VlText {
                                text: parent.modelData
                                font: Theme.monoFont(11)
                                color: Theme.ink2
                            }
                        }
                    }
                }
                Hairline {}
                Eyebrow { text: "Type" }
                VlTitle { size: 30; text: "Page title 30" }
                VlTitle { size: 26; text: "1.2M tokens" }
                VlTitle { size: 19; text: "Pane title 19 — Projects & Sync" }
                VlText { text: "Markdown paragraph 15 in the text face, with an ellipsis…"; font: Theme.textFont(15); color: Theme.ink2 }
                VlText { text: "Row title 14 semibold"; font: Theme.textFont(14, Font.DemiBold); color: Theme.ink }
                VlText { text: "Body 13 regular: rows, lists and notices"; font: Theme.textFont(13) }
                VlText { text: "Notes 12, captions 11"; font: Theme.textFont(12); color: Theme.ink3 }
                VlText { text: "mono 13 · code block  const x = 42;"; font: Theme.monoFont(13); color: Theme.ink2 }
                VlText { text: "mono 11 · 2024-05-01 12:30 · " + Design.compact(999950) + " · " + Design.compact(12345); font: Theme.monoFont(11); color: Theme.ink3 }
                Hairline {}
                Eyebrow { text: "Marks and lights" }
                RowLayout {
                    spacing: 18
                    BrandMark { size: 20 }
                    BrandMark { size: 30 }
                    BrandMark { size: 48 }
                    StatusDot { color: Theme.accent; glow: true }
                    StatusDot { color: Theme.danger; glow: true; size: 10 }
                    StatusDot { color: Theme.warn; glow: false }
                }
                Eyebrow { text: "Tray icon: idle, syncing, error" }
                RowLayout {
                    spacing: 14
                    Repeater {
                        model: ["idle", "syncing", "error"]
                        Rectangle {
                            required property string modelData
                            width: 22 * 3 + 8
                            height: 18 * 3 + 8
                            radius: 6
                            color: Theme.bg2
                            border.color: Theme.line2
                            Image {
                                anchors.centerIn: parent
                                width: 66
                                height: 54
                                smooth: false
                                source: "image://menuicon/" + parent.modelData
                            }
                        }
                    }
                }
                Row {
                    spacing: 14
                    Repeater {
                        model: ["idle", "syncing", "error", "idle@2", "syncing@2", "error@2"]
                        Image {
                            required property string modelData
                            anchors.verticalCenter: parent.verticalCenter
                            source: "image://menuicon/" + modelData
                        }
                    }
                }
                Eyebrow { text: "Symbols" }
                GridLayout {
                    columns: 10
                    columnSpacing: 14
                    rowSpacing: 10
                    Repeater {
                        model: gallery.icons
                        Icon {
                            required property string modelData
                            name: modelData
                            size: 20
                            color: Theme.ink2
                        }
                    }
                }
            }

            // Column 2: controls.
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 440
                spacing: 14

                Eyebrow { text: "Buttons" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    PrimaryButton { text: "Sign In" }
                    PrimaryButton { text: "Save Note"; small: true }
                    PrimaryButton { text: "Apply"; enabled: false }
                    PrimaryButton { text: "New Note"; iconName: "new-note" }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    GhostButton { objectName: "hoverGhost"; text: "R&&D && Sync"; iconName: "sync" }
                    GhostButton { text: "Copy error"; small: true; iconName: "copy" }
                    GhostButton { objectName: "hoverDestructive"; text: "Remove"; destructive: true }
                    GhostButton { text: "Disabled"; enabled: false }
                }
                Eyebrow { text: "Tags" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Tag { text: "project"; style: Tag.Style.Tinted; tint: Theme.project }
                    Tag { text: "decision"; style: Tag.Style.Tinted; tint: Theme.decision; iconName: "check-seal" }
                    Tag { text: "customer"; style: Tag.Style.Tinted; tint: Theme.customer }
                    Tag { text: "auto"; style: Tag.Style.Dashed }
                    Tag { text: "default"; style: Tag.Style.Accent }
                }
                Eyebrow { text: "Notices" }
                Notice { Layout.fillWidth: true; kind: Notice.Kind.Warn; text: "The opt-in file was written by a newer velmora." }
                Notice {
                    Layout.fillWidth: true
                    kind: Notice.Kind.Error
                    text: "Could not reach Velmora: the connection was refused by 127.0.0.1, which is not answering on port 8080 right now."
                }
                Eyebrow { text: "Fields and panels" }
                VlField {
                    Layout.fillWidth: true
                    contentItem: TextField {
                        text: "Without focus"
                        background: null
                        color: Theme.ink
                        font: Theme.textFont(13)
                    }
                }
                VlField {
                    Layout.fillWidth: true
                    focused: true
                    contentItem: TextField {
                        text: "With focus: accent border and halo"
                        background: null
                        color: Theme.ink
                        font: Theme.textFont(13)
                    }
                }
                VlInset {
                    Layout.fillWidth: true
                    VlText {
                        text: "velmora --json logs sync --dry-run\n# an inset: code, citations, tool calls"
                        font: Theme.monoFont(12)
                        color: Theme.ink2
                    }
                }
                VlCard {
                    Layout.fillWidth: true
                    padding: 14
                    ColumnLayout {
                        spacing: 4
                        Eyebrow { text: "Card" }
                        VlTitle { size: 26; text: Design.compact(2500000) }
                        VlText { text: "tokens this week"; font: Theme.textFont(12); color: Theme.ink3 }
                    }
                }
                Eyebrow { text: "Pane headers" }
                PaneHeader {
                    Layout.fillWidth: true
                    eyebrow: "Wiki"
                    title: "Release checklist <b>not bold</b>"
                    detail: "Edited 5 minutes ago by Sam"
                    GhostButton { text: "Edit"; iconName: "pencil"; small: true }
                }
                PaneHeader {
                    Layout.fillWidth: true
                    eyebrow: ""
                    title: "An empty eyebrow, no detail"
                }
                ConfirmDialogPreview {
                    Layout.fillWidth: true
                }
            }

            // Column 3: settings, placeholders, list.
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 14

                SettingsCard {
                    Layout.fillWidth: true
                    title: "Sync"
                    footer: "Live sync uploads a session once it has been quiet for a while."
                    SettingsRow {
                        title: "Server"
                        note: "https://app.example.test"
                        GhostButton { text: "Change…"; small: true }
                    }
                    ToggleRow { title: "Live Sync"; note: "When a session goes quiet"; checked: true }
                    ToggleRow { title: "Notifications"; checked: false }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Repeater {
                        model: [
                            { kind: Design.Empty, title: "No pages yet", message: "Write a note with Ctrl+N.", symbol: "book", retry: true },
                            { kind: Design.Loading, title: "Loading pages…", message: "ignored", symbol: "inbox", retry: true },
                            { kind: Design.Error, title: "Could not load pages", symbol: "inbox", retry: true,
                              message: "The server answered HTTP 502 while the gateway was restarting; nothing was changed on this computer. Try again in a minute, or check the server address in Settings." }
                        ]
                        Rectangle {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.preferredHeight: modelData.kind === Design.Error ? 250 : 190
                            radius: 10
                            color: "transparent"
                            border.color: Theme.line2
                            StatePlaceholder {
                                anchors.fill: parent
                                kind: parent.modelData.kind
                                title: parent.modelData.title
                                message: parent.modelData.message
                                systemImage: parent.modelData.symbol
                                retryable: parent.modelData.retry
                            }
                        }
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 360
                    radius: 10
                    color: Theme.bg
                    border.color: Theme.line2
                    VlMasterList {
                        objectName: "galleryList"
                        anchors.fill: parent
                        anchors.margins: 1
                        idKey: "slug"
                        selection: gallery.selection
                        onSelected: (id) => gallery.selection = id
                        groups: [
                            { id: "today", title: "Today", items: [
                                { slug: "a", title: "Release checklist", detail: "12 links" },
                                { slug: "b", title: "Selected: Onboarding & access", detail: "selected" },
                                { slug: "c", title: "Hovered: Incident 42", detail: "under the pointer" } ] },
                            { id: "week", title: "Earlier this week", items: [
                                { slug: "d", title: "Roadmap <i>draft</i>", detail: "markup shows as text" } ] },
                            { id: "untitled", items: [ { slug: "e", title: "A group without a heading", detail: "" } ] }
                        ]
                        row: Component {
                            ColumnLayout {
                                required property var item
                                objectName: "row-" + item.slug
                                spacing: 1
                                VlText { text: parent.item.title; font: Theme.textFont(14, Font.DemiBold); color: Theme.ink }
                                VlText { text: parent.item.detail; visible: text !== ""; font: Theme.monoFont(11); color: Theme.ink3 }
                            }
                        }
                        footer: Component {
                            Item {
                                width: 300
                                height: 36
                                GhostButton { anchors.centerIn: parent; small: true; text: "Load More" }
                            }
                        }
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
}
