pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Wiki page's sidebar: the search field; the pages with changes kept when Velmora last
// had to end, and kept changes that could not be read; then the page list, or the search
// results once the field holds more than blanks.
ColumnLayout {
    id: root

    required property WikiModel model

    function focusSearch() { search.forceActiveFocus() }

    readonly property var listPlaceholder: root.model.listPlaceholder

    spacing: 0

    Item {
        Layout.fillWidth: true
        Layout.margins: 10
        implicitHeight: searchRow.implicitHeight + 16

        VlField {
            anchors.fill: parent
            focused: search.activeFocus
        }
        RowLayout {
            id: searchRow
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8
            Icon { name: "search"; size: 12; color: Theme.ink3 }
            VlTextField {
                id: search
                objectName: "searchField"
                Layout.fillWidth: true
                // The key that comes here is shown after the prompt and said after the name.
                readonly property string prompt: "Search the brain"
                readonly property string key: "Ctrl+K"
                placeholderText: prompt + "  " + key
                Accessible.name: prompt
                Accessible.description: key
                font: Theme.textFont(14)
                text: root.model.query
                onTextEdited: root.model.query = text
                // Escape empties the search; an empty one lets it go on (a stacked page's Back).
                Keys.onEscapePressed: (event) => {
                    event.accepted = root.model.query !== ""
                    root.model.query = ""
                }
            }
            AbstractButton {
                id: clearSearch
                objectName: "clearSearch"
                visible: root.model.query !== ""
                ButtonKeys { button: clearSearch }
                padding: 0
                contentItem: Icon { name: "close-circle"; size: 14; color: Theme.ink3 }
                background: Item {
                    FocusRing {
                        shown: clearSearch.visualFocus
                        controlRadius: 7
                    }
                }
                Accessible.name: "Clear"
                onClicked: root.model.query = ""
            }
        }
    }
    Hairline { Layout.fillWidth: true }

    // Each links to its page, which offers the changes.
    ColumnLayout {
        id: keptChanges
        objectName: "keptChanges"
        Layout.fillWidth: true
        Layout.margins: 10
        visible: root.model.keptSlugs.length > 0 || root.model.keptProblem !== ""
        spacing: 8

        Notice {
            objectName: "keptProblem"
            Layout.fillWidth: true
            visible: root.model.keptProblem !== ""
            text: root.model.keptProblem
        }
        Eyebrow {
            visible: root.model.keptSlugs.length > 0
            text: "Unsaved changes kept"
        }
        FlowLinks {
            objectName: "keptLinks"
            visible: root.model.keptSlugs.length > 0
            slugs: root.model.keptSlugs
            onOpen: (slug) => root.model.open(slug)
        }
    }
    Hairline {
        Layout.fillWidth: true
        visible: keptChanges.visible
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        StatePlaceholder {
            objectName: "listPlaceholder"
            anchors.fill: parent
            visible: root.listPlaceholder.shown
            kind: root.listPlaceholder.kind ?? Design.Empty
            title: root.listPlaceholder.title ?? ""
            message: root.listPlaceholder.message ? root.listPlaceholder.message : undefined
            systemImage: root.listPlaceholder.symbol ?? "inbox"
            retryable: root.listPlaceholder.retry ?? false
            onRetry: root.model.showsResults ? root.model.search() : root.model.loadPages()
        }
        VlMasterList {
            objectName: "pageList"
            Accessible.name: "Pages"
            anchors.fill: parent
            visible: !root.model.showsResults && !root.listPlaceholder.shown
            groups: [{ id: "", items: root.model.pageItems }]
            idKey: "slug"
            selection: root.model.selectedSlug
            onSelected: (slug) => { if (slug) root.model.open(slug) }
            row: Component {
                ColumnLayout {
                    id: pageRow
                    required property var item
                    objectName: "pageRow"
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: pageRow.item.slug
                        font: Theme.textFont(14, Font.DemiBold)
                        color: Theme.ink
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        // A long kind word gives way to the age. Its width is rounded up: the
                        // layout rounds a fractional width down, which would cut a word that fits.
                        Text {
                            objectName: "pageKind"
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            text: pageRow.item.kind
                            font: Theme.monoFont(11)
                            color: Theme.ink3
                        }
                        // Worked out as the row is drawn; an absent or unreadable date shows none.
                        Text {
                            objectName: "pageAge"
                            readonly property string age: RelativeTime.text(pageRow.item.updated)
                            visible: age !== ""
                            textFormat: Text.PlainText
                            text: "\u00b7 " + age
                            font: Theme.textFont(12)
                            color: Theme.ink3
                        }
                    }
                }
            }
        }
        VlMasterList {
            objectName: "resultList"
            Accessible.name: "Search results"
            anchors.fill: parent
            visible: root.model.showsResults && !root.listPlaceholder.shown
            groups: [{ id: "", items: root.model.resultItems }]
            idKey: "url"
            selection: root.model.selectedResultUrl
            onSelected: (url) => { if (url) root.model.selectResult(url) }
            row: Component {
                RowLayout {
                    id: resultRow
                    required property var item
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 3
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: resultRow.item.title
                            font: Theme.textFont(14, Font.DemiBold)
                            color: Theme.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: resultRow.item.hasSnippet
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            elide: Text.ElideRight
                            maximumLineCount: 3
                            text: resultRow.item.snippet
                            font: Theme.textFont(12)
                            color: Theme.ink3
                        }
                    }
                    AbstractButton {
                        id: resultArrow
                        objectName: "resultArrow"
                        Layout.alignment: Qt.AlignTop
                        visible: resultRow.item.browserUrl !== ""
                        padding: 2
                        // A row of the list, which the keyboard walks as a whole.
                        focusPolicy: Qt.NoFocus
                        contentItem: Icon { name: "arrow-up-right"; size: 11; color: Theme.ink3 }
                        background: null
                        Accessible.name: "Open in browser"
                        VlToolTip { shown: resultArrow.hovered; text: "Open in browser" }
                        onClicked: DesktopActions.openLink(resultRow.item.browserUrl)
                    }
                }
            }
        }
    }
}
