pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The open page: a placeholder while none is open, opening or failed; else its header, the
// confirmation and error lines, the changes kept when the app last had to end, and the reader
// or the editor. Changes kept of a page the server no longer has are offered over its
// failure, to save as a new note. A save that met a newer version asks what to do; closing
// the editor on changes, and throwing kept changes away, ask first.
Item {
    id: root

    required property WikiModel model

    // The kept changes of a page gone from the server are to become a new note.
    signal keptDraftAsNote(string slug, string text)
    readonly property bool loaded: root.model.pageState === 2
    readonly property bool reading: root.loaded && !root.model.editing
    readonly property bool editingPage: root.loaded && root.model.editing
    readonly property var detailPlaceholder: root.model.detailPlaceholder
    readonly property bool asking: conflictDialog.visible || cancelQuestion.visible || discardKeptQuestion.visible

    // Cancel, or Escape: closes the editor; with changes, only after asking.
    function cancelEditing() {
        if (root.model.dirty)
            cancelQuestion.open()
        else
            root.model.cancelEdit()
    }

    Shortcut {
        sequence: "Ctrl+E"
        enabled: root.reading && root.visible
        onActivated: root.model.beginEdit()
    }
    Shortcut {
        sequence: "Ctrl+S"
        enabled: root.editingPage && root.visible && !root.model.saving && !root.asking
        onActivated: root.model.save(false)
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.editingPage && root.visible && !root.asking
        onActivated: root.cancelEditing()
    }

    KeptDraftOffer {
        id: goneOffer
        objectName: "keptDraftGone"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 20
        width: Math.min(implicitWidth, parent.width - 40)
        visible: root.model.keptPageGone
        pageGone: true
        text: root.model.keptDraftOffer
        onSaveAsNote: root.keptDraftAsNote(root.model.selectedSlug, root.model.keptDraftText)
        onDiscard: discardKeptQuestion.open()
    }

    StatePlaceholder {
        objectName: "detailPlaceholder"
        anchors.fill: parent
        anchors.topMargin: goneOffer.visible ? goneOffer.height + 20 : 0
        visible: root.detailPlaceholder.shown
        kind: root.detailPlaceholder.kind ?? Design.Empty
        title: root.detailPlaceholder.title ?? ""
        message: root.detailPlaceholder.message ? root.detailPlaceholder.message : undefined
        systemImage: root.detailPlaceholder.symbol ?? "doc"
        retryable: root.detailPlaceholder.retry ?? false
        onRetry: root.model.retryOpen()
    }

    ColumnLayout {
        objectName: "loadedPage"
        anchors.fill: parent
        visible: root.loaded
        spacing: 0

        PaneHeader {
            objectName: "pageHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            eyebrow: root.model.pageKind
            title: root.model.pageTitle
            detail: root.model.pageDetail

            GhostButton {
                objectName: "editButton"
                visible: !root.model.editing
                iconName: "pencil"
                text: "Edit"
                onClicked: root.model.beginEdit()
            }
            GhostButton {
                id: browserButton
                objectName: "browserButton"
                visible: !root.model.editing
                iconName: "globe"
                display: AbstractButton.IconOnly
                VlToolTip { shown: browserButton.hovered; text: "Open in Velmora on the web" }
                Accessible.name: "Open in Browser"
                onClicked: DesktopActions.openLink(root.model.webURL(root.model.pageSlug))
            }
            GhostButton {
                objectName: "cancelButton"
                visible: root.model.editing
                text: "Cancel"
                onClicked: root.cancelEditing()
            }
            PrimaryButton {
                objectName: "saveButton"
                visible: root.model.editing
                enabled: !root.model.saving
                text: root.model.saving ? "Saving\u2026" : "Save"
                onClicked: root.model.save(false)
            }
        }
        Hairline { Layout.fillWidth: true }
        Text {
            objectName: "noticeLine"
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            visible: root.model.notice !== ""
            textFormat: Text.PlainText
            text: root.model.notice
            font: Theme.textFont(12)
            color: Theme.accent
        }
        Notice {
            objectName: "saveError"
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            visible: root.model.saveError !== ""
            kind: Notice.Kind.Error
            text: root.model.saveError
        }
        KeptDraftOffer {
            objectName: "keptDraft"
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 10
            visible: root.model.hasKeptDraft && !root.model.keptPageGone && !root.model.editing
            text: root.model.keptDraftOffer
            onRestore: root.model.restoreKeptDraft()
            onDiscard: discardKeptQuestion.open()
        }

        Flickable {
            id: reader
            objectName: "reader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.model.editing
            contentHeight: readerColumn.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: VlScrollBar {}

            ColumnLayout {
                id: readerColumn
                x: 24
                y: 24
                width: Math.min(760, reader.width) - 48
                spacing: 18

                MarkdownView {
                    objectName: "pageMarkdown"
                    Layout.fillWidth: true
                    Layout.preferredHeight: contentHeight
                    interactive: false
                    markdown: root.model.pageMarkdown
                    handlesPages: true
                    onPageRequested: (slug) => root.model.open(slug)
                }
                ColumnLayout {
                    objectName: "linkedFrom"
                    Layout.topMargin: 8
                    visible: root.model.pageBacklinks.length > 0
                    spacing: 8
                    Eyebrow { text: "Linked from" }
                    FlowLinks {
                        slugs: root.model.pageBacklinks
                        onOpen: (slug) => root.model.open(slug)
                    }
                }
            }
        }

        Item {
            objectName: "editorFrame"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 20
            visible: root.model.editing

            VlField {
                anchors.fill: parent
                focused: editor.activeFocus
            }
            ScrollView {
                anchors.fill: parent
                anchors.margins: 10
                // Its lines wrap: it scrolls up and down only.
                ScrollBar.vertical: VlScrollBar {}
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                VlTextArea {
                    id: editor
                    objectName: "editor"
                    Accessible.name: "Page text"
                    font: Theme.monoFont(12)
                    // Text of Markdown takes tabs; Ctrl+Tab leaves it.
                    insertsTabs: true
                    readOnly: root.model.saving
                    text: root.model.draft
                    onTextChanged: if (text !== root.model.draft) root.model.draft = text
                }
            }
        }
    }

    Connections {
        target: root.model
        function onEditChanged() {
            if (root.model.hasConflict && !conflictDialog.visible)
                conflictDialog.open()
        }
    }

    VlSheet {
        id: conflictDialog
        objectName: "conflictDialog"
        width: 460
        fill: Theme.bg2
        title: "The page moved"
        closePolicy: Popup.CloseOnEscape
        onClosed: root.model.dismissConflict()
        // The keyboard starts on the answer that changes nothing.
        startFocus: keepEditingConflict

        header: VlText {
            topPadding: 20
            leftPadding: 20
            rightPadding: 20
            text: conflictDialog.title
            font: Theme.displayFont(16, Font.DemiBold, { letterSpacing: -0.4 })
            color: Theme.ink
        }
        contentItem: VlSelectableText {
            text: root.model.conflict
            font: Theme.textFont(13)
            color: Theme.ink2
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            GhostButton {
                objectName: "loadTheirs"
                Layout.bottomMargin: 20
                text: "Load Their Version"
                onClicked: { root.model.loadTheirs(); conflictDialog.close() }
            }
            GhostButton {
                objectName: "overwriteMine"
                Layout.bottomMargin: 20
                destructive: true
                text: "Overwrite with Mine"
                onClicked: { root.model.save(true); conflictDialog.close() }
            }
            PrimaryButton {
                id: keepEditingConflict
                objectName: "keepEditingConflict"
                Layout.bottomMargin: 20
                Layout.rightMargin: 20
                text: "Keep Editing"
                onClicked: conflictDialog.close()
            }
        }
    }

    ConfirmDialog {
        id: discardKeptQuestion
        objectName: "discardKeptQuestion"
        title: "Discard the changes kept for this page?"
        destructive: true
        confirmText: "Discard Changes"
        onAccepted: root.model.discardKeptDraft()
    }

    ConfirmDialog {
        id: cancelQuestion
        objectName: "cancelQuestion"
        title: "Discard your changes to this page?"
        destructive: true
        confirmText: "Discard Changes"
        cancelText: "Keep Editing"
        onAccepted: root.model.cancelEdit()
    }
}
