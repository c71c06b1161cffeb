pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The sheet in which a note for the brain is written: a title, a project and the Markdown
// body. Each opening starts empty but for the page's project. Save Note hands the three texts
// to the model as typed; a failure stays in the sheet with everything typed. Closing on a
// body with text asks first. Return in the title or project field saves; in the body it
// starts a new line. Opened on changes kept of a page the server no longer has, it starts
// with their text, and the kept changes go once the note is stored.
VlSheet {
    id: sheet

    required property WikiModel model
    property var projects: []
    property string startProject

    property bool saving: false
    property string error
    property int ticket: 0
    // The page whose kept changes this note is made of; empty for a note of the user's own.
    property string keptSlug
    readonly property bool canSave: !saving && noteBody.text.trim() !== ""

    spokenTitle: "New Note"

    // Opens afresh.
    function present() {
        noteTitle.text = ""
        noteProject.text = sheet.startProject
        noteBody.text = ""
        sheet.saving = false
        sheet.error = ""
        sheet.ticket = 0
        sheet.keptSlug = ""
        sheet.open()
        noteTitle.forceActiveFocus()
    }
    // Opens on the kept changes of the page `slug`.
    function presentKept(slug, text) {
        sheet.present()
        noteBody.text = text
        sheet.keptSlug = slug
    }
    function submit() {
        if (!sheet.canSave)
            return
        sheet.saving = true
        sheet.ticket = sheet.model.submitNote(noteTitle.text, noteProject.text, noteBody.text, sheet.keptSlug)
    }
    // Cancel, or Escape: a body with text is discarded only once confirmed.
    function cancel() {
        if (noteBody.text.trim() !== "")
            discardNote.open()
        else
            sheet.close()
    }

    objectName: "newNoteSheet"
    closePolicy: Popup.NoAutoClose

    Connections {
        target: sheet.model
        function onNoteFinished(ticket, error) {
            if (ticket !== sheet.ticket || !sheet.visible)
                return
            sheet.error = error
            sheet.saving = false
            if (error === "")
                sheet.close()
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: sheet.visible && !discardNote.visible
        onActivated: sheet.cancel()
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        VlTitle {
            text: sheet.spokenTitle
            font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: noteTitle.implicitHeight + 16
            VlField {
                objectName: "noteTitleFrame"
                anchors.fill: parent
                focused: noteTitle.activeFocus
                outline: false
            }
            VlTextField {
                id: noteTitle
                objectName: "noteTitle"
                anchors.fill: parent
                anchors.margins: 8
                placeholderText: "Title"
                font: Theme.textFont(14)
                // Return saves, as the sheet's default action does.
                onAccepted: sheet.submit()
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VlText {
                id: projectLabel
                text: "Project"
                font: Theme.textFont(13)
                color: Theme.ink3
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: noteProject.implicitHeight + 16
                VlField {
                    objectName: "noteProjectFrame"
                    anchors.fill: parent
                    focused: noteProject.activeFocus
                    outline: false
                }
                VlTextField {
                    id: noteProject
                    objectName: "noteProject"
                    Accessible.name: projectLabel.text
                    anchors.fill: parent
                    anchors.margins: 8
                    placeholderText: "optional"
                    font: Theme.textFont(14)
                    onAccepted: sheet.submit()
                }
            }
            GhostButton {
                objectName: "pickProject"
                visible: sheet.projects.length > 0
                text: "Pick"
                font: Theme.textFont(13)
                onClicked: pickMenu.popup(this, 0, height + 4)
                VlMenu {
                    id: pickMenu
                    objectName: "pickMenu"
                    Repeater {
                        model: sheet.projects
                        VlMenuItem {
                            required property string modelData
                            label: modelData
                            onTriggered: noteProject.text = modelData
                        }
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(220, noteBody.implicitHeight + 16)
            VlField {
                objectName: "noteBodyFrame"
                anchors.fill: parent
                focused: noteBody.activeFocus
                outline: false
            }
            ScrollView {
                anchors.fill: parent
                anchors.margins: 8
                // Its lines wrap: it scrolls up and down only.
                ScrollBar.vertical: VlScrollBar {}
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                VlTextArea {
                    id: noteBody
                    objectName: "noteBody"
                    Accessible.name: "Note"
                    font: Theme.textFont(14)
                }
            }
        }
        VlText {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "Redacted on arrival like everything else. Markdown and [[wikilinks]] work."
            font: Theme.textFont(12)
            color: Theme.ink3
        }
        Notice {
            objectName: "noteError"
            Layout.fillWidth: true
            visible: sheet.error !== ""
            kind: Notice.Kind.Error
            text: sheet.error
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            GhostButton {
                objectName: "cancelNote"
                text: "Cancel"
                onClicked: sheet.cancel()
            }
            PrimaryButton {
                objectName: "saveNote"
                enabled: sheet.canSave
                text: sheet.saving ? "Saving\u2026" : "Save Note"
                onClicked: sheet.submit()
            }
        }
    }

    ConfirmDialog {
        id: discardNote
        objectName: "discardNote"
        title: "Discard this note?"
        destructive: true
        confirmText: "Discard"
        cancelText: "Keep Writing"
        onAccepted: sheet.close()
    }
}
