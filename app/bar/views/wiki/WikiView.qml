import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Wiki page: the project scope and New Note over a sidebar (search, pages, results) and
// the open page. Its model belongs to the workspace, so a draft survives leaving the page.
// Requests from the router (a page to open, the new-note sheet, the search field) are
// handled once each.
Item {
    id: root

    property Router router
    property WikiPages pages
    readonly property WikiModel model: root.pages ? root.pages.model : null
    // The page is made: a model that comes after is a replacement.
    property bool made: false

    function consumeRouter() {
        if (!root.router || !root.model)
            return
        if (root.router.pendingSlug !== "") {
            const slug = root.router.pendingSlug
            root.router.pendingSlug = ""
            root.model.open(slug)
        }
        if (root.router.pendingNewNote) {
            root.router.pendingNewNote = false
            sheet.present()
        }
        if (root.router.pendingSearch) {
            root.router.pendingSearch = false
            if (panes.item)
                panes.item.focusSearch()
        }
    }

    // The page shows its model: it loads what it has not yet, and takes the router's requests.
    function show() {
        if (!root.model)
            return
        root.model.appear()
        root.consumeRouter()
    }

    objectName: "wikiPage"

    Component.onCompleted: {
        root.made = true
        root.show()
    }
    // Another workspace became active while the page shows: its new model loads at once.
    onModelChanged: {
        if (root.made)
            root.show()
    }

    Connections {
        target: root.router
        function onRequestsChanged() { root.consumeRouter() }
    }
    Connections {
        target: root.model
        function onEditChanged() {
            if (root.model.hasPendingOpen && !discardQuestion.visible)
                discardQuestion.open()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead {
            objectName: "toolbar"
            title: "Wiki"

            ProjectPicker {
                selection: root.model ? root.model.project : ""
                names: root.model ? root.model.projects.names : []
                onChosen: (name) => root.model.project = name
            }
            GhostButton {
                id: newNote
                objectName: "newNoteButton"
                iconName: "new-note"
                text: "New Note"
                VlToolTip { shown: newNote.hovered; delay: 600; text: "New note (Ctrl+N)" }
                onClicked: sheet.present()
            }
        }
        Hairline { Layout.fillWidth: true }

        // Built only with a model: a window without one shows the frame alone.
        Loader {
            id: panes
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.model !== null
            // Read unbound: this Loader cannot make a bound component where the window makes the page.
            // qmllint disable unqualified
            sourceComponent: PaneSplit {
                // The page the Back button left; it stays behind the list until another opens.
                property string leftPage
                function focusSearch() { sidebar.focusSearch() }

                listMinimum: 260
                listPreferred: 300
                listMaximum: 420
                detailMinimum: 420
                detailWanted: root.model.pageSlug !== "" && root.model.pageSlug !== leftPage
                onBack: leftPage = root.model.pageSlug
                list: WikiSidebar {
                    id: sidebar
                    model: root.model
                }
                detail: WikiPageDetail {
                    model: root.model
                    onKeptDraftAsNote: (slug, text) => sheet.presentKept(slug, text)
                }
            }
            // qmllint enable unqualified
        }
    }

    NewNoteSheet {
        id: sheet
        model: root.model
        projects: root.model ? root.model.projects.names : []
        startProject: root.model ? root.model.project : ""
    }

    ConfirmDialog {
        id: discardQuestion
        objectName: "discardQuestion"
        title: "Discard your changes to this page?"
        destructive: true
        confirmText: "Discard Changes"
        cancelText: "Keep Editing"
        onAccepted: root.model.discardAndOpenPending()
        onClosed: root.model.keepEditing()
    }
}
