import QtQuick
import QtQuick.Controls.Basic
import Velmora.Kit
import Velmora.Bar

// One Markdown text as a column of blocks, each in its fixed look. Blocks are made as they
// scroll into view. Text is selectable within a block; links show in the accent colour.
// Page links go to `pageRequested` when `handlesPages`, else nowhere; web and mail links
// open in their default application; every other link opens nothing.
ListView {
    id: root

    property string markdown
    property bool handlesPages: false
    // The look of body text; a card that shows a short text in its own size sets these.
    property font bodyFont: Theme.textFont(15)
    property color bodyColor: Theme.ink2

    signal pageRequested(string slug)

    function openLink(href) {
        const kind = blocks.linkKind(href)
        if (kind === "page") {
            if (root.handlesPages)
                root.pageRequested(blocks.pageSlug(href))
        } else if (kind === "external") {
            DesktopActions.openLink(href)
        }
    }

    spacing: 12
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: VlScrollBar {}

    model: MarkdownBlockModel {
        id: blocks
        markdown: root.markdown
        linkColor: String(Theme.accent)
    }

    // Text of a block: rich text the kit built from escaped source, never the source itself.
    // Body text (paragraphs, list items, quotes) keeps 4 pixels between its lines.
    component BlockText: TextEdit {
        property string richText
        property real lineGap: 4

        text: lineGap > 0 ? "<div style=\"line-height:" + lineGap + "px; -qt-line-height-type:line-distance\">"
                            + richText + "</div>"
                          : richText
        // The gap is laid under the last line too; blocks keep only their own spacing.
        bottomPadding: -lineGap
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: true
        textFormat: TextEdit.RichText
        // A word longer than the line (an address) breaks where it must rather than run past.
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        selectionColor: Theme.accentSoft
        selectedTextColor: Theme.ink
        // The view's own look; this qmllint cannot see the view's id from inside its components.
        // qmllint disable unqualified
        color: root.bodyColor
        font: root.bodyFont
        // qmllint enable unqualified
        onLinkActivated: (link) => root.openLink(link)

        HoverHandler {
            cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    // The block kinds read the delegate's properties; this qmllint cannot see its id from
    // inside its components.
    // qmllint disable unqualified
    delegate: Loader {
        id: block

        required property int index
        required property string kind
        required property int level
        required property string text
        required property var items

        width: ListView.view ? ListView.view.width : 0
        sourceComponent: {
            switch (kind) {
            case "heading": return heading
            case "bullets": return bullets
            case "numbered": return numbered
            case "quote": return quote
            case "code": return code
            case "rule": return rule
            default: return paragraph
            }
        }

        Component {
            id: heading
            BlockText {
                objectName: "markdownHeading"
                topPadding: block.level <= 2 ? 6 : 2
                color: Theme.ink
                font: Theme.displayFont(block.level === 1 ? 28 : block.level === 2 ? 22 : 17, Font.DemiBold,
                                        { letterSpacing: -0.4 })
                lineGap: 0
                richText: block.text
            }
        }
        Component {
            id: paragraph
            BlockText {
                objectName: "markdownParagraph"
                richText: block.text
            }
        }
        Component {
            id: bullets
            Column {
                spacing: 4
                Repeater {
                    model: block.items
                    Row {
                        required property string modelData
                        spacing: 10
                        Item {
                            width: 5
                            height: 12
                            Rectangle {
                                y: 7
                                width: 5
                                height: 5
                                radius: 2.5
                                color: Theme.accent
                            }
                        }
                        BlockText {
                            objectName: "markdownBullet"
                            width: block.width - 15
                            richText: parent.modelData
                        }
                    }
                }
            }
        }
        Component {
            id: numbered
            Column {
                spacing: 4
                Repeater {
                    model: block.items
                    Row {
                        required property string modelData
                        required property int index
                        spacing: 8
                        VlText {
                            id: number
                            objectName: "markdownNumber"
                            // The position counts, not the number written in the source.
                            text: (parent.index + 1) + "."
                            font: Theme.monoFont(13)
                            color: Theme.ink3
                            // On the item's first baseline (both start at the top; the fonts differ).
                            y: Math.max(0, item.baselineOffset - baselineOffset)
                        }
                        BlockText {
                            id: item
                            objectName: "markdownNumbered"
                            width: block.width - number.width - 8
                            richText: parent.modelData
                        }
                    }
                }
            }
        }
        Component {
            id: quote
            Row {
                spacing: 10
                Rectangle {
                    width: 3
                    height: quoteText.height
                    radius: 1.5
                    color: Theme.accent
                }
                BlockText {
                    id: quoteText
                    objectName: "markdownQuote"
                    width: block.width - 13
                    color: Theme.ink3
                    richText: block.text
                }
            }
        }
        Component {
            id: code
            VlInset {
                padding: 10
                Flickable {
                    id: codeScroll
                    objectName: "markdownCode"
                    implicitHeight: codeText.height + (codeBar.visible ? codeBar.height : 0)
                    width: parent.width
                    contentWidth: codeText.width
                    contentHeight: codeText.height
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.horizontal: VlScrollBar { id: codeBar }
                    // Lines never wrap: a long one scrolls sideways.
                    TextEdit {
                        id: codeText
                        objectName: "markdownCodeText"
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.NoWrap
                        color: Theme.ink2
                        selectionColor: Theme.accentSoft
                        selectedTextColor: Theme.ink
                        font: Theme.monoFont(12)
                        text: block.text
                    }
                }
            }
        }
        Component {
            id: rule
            Hairline {}
        }
    }
    // qmllint enable unqualified
}
