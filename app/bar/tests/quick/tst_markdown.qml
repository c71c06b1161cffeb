import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "MarkdownView"
    width: 600
    height: 900

    Component {
        id: viewMaker
        MarkdownView {
            width: 560
            height: 860
        }
    }
    SignalSpy { id: pages; signalName: "pageRequested" }

    function make(markdown, handlesPages) {
        const view = createTemporaryObject(viewMaker, testCase, { markdown: markdown, handlesPages: handlesPages !== false })
        pages.clear()
        pages.target = view
        waitForRendering(view)
        return view
    }

    function block(view, row) {
        view.positionViewAtIndex(row, ListView.Beginning)
        return view.itemAtIndex(row).item
    }

    function test_headingSizes_data() {
        return [
            { tag: "level 1", source: "# One", size: 28, above: 6 },
            { tag: "level 2", source: "## Two", size: 22, above: 6 },
            { tag: "level 4", source: "#### Four", size: 17, above: 2 },
            { tag: "level 6", source: "###### Six", size: 17, above: 2 }
        ]
    }

    function test_headingSizes(row) {
        const heading = block(make(row.source), 0)
        compare(heading.objectName, "markdownHeading")
        compare(heading.font.pointSize, Theme.displayFont(row.size).pointSize)
        compare(heading.font.weight, Font.DemiBold)
        compare(heading.topPadding, row.above)
    }

    function test_numberedByPosition() {
        const list = block(make("3. first\n7. second"), 0)
        const numbers = []
        for (let i = 0; i < list.children.length; ++i) {
            const row = list.children[i]
            if (row.children.length > 0 && row.children[0].objectName === "markdownNumber")
                numbers.push(row.children[0].text)
        }
        compare(numbers, ["1.", "2."])
    }

    function test_pageLinkClicksReachTheOwner_data() {
        return [
            { tag: "wiki link", source: "see [[getting-started]] now", slug: "getting-started" },
            { tag: "labelled wiki link", source: "[[getting-started|the guide]]", slug: "getting-started" },
            { tag: "two segments", source: "[x](velmora://page/guides/setup)", slug: "guides/setup" }
        ]
    }

    function test_pageLinkClicksReachTheOwner(row) {
        const view = make(row.source)
        const text = block(view, 0)
        verify(text.text.indexOf("velmora://page/") >= 0)
        const href = text.text.match(/href="([^"]*)"/)[1]
        text.linkActivated(href)
        compare(pages.count, 1)
        compare(pages.signalArguments[0][0], row.slug)
    }

    function test_linksThatOpenNothing() {
        const view = make("[empty](velmora://page/) and [[a-page]]", false)
        const text = block(view, 0)
        text.linkActivated("velmora://page/")
        text.linkActivated("velmora://page/a-page")  // no owner for page links
        text.linkActivated("javascript:alert(1)")
        compare(pages.count, 0)
        verify(text.text.indexOf("javascript") < 0)
    }

    function test_codeStaysLiteralAndScrollsSideways() {
        const wide = "x".repeat(2000)
        const view = make("```\n[[not-a-link]] <b>bold</b>\n" + wide + "\n```")
        const inset = block(view, 0)
        const code = findChild(inset, "markdownCodeText")
        compare(code.textFormat, TextEdit.PlainText)
        compare(code.text, "[[not-a-link]] <b>bold</b>\n" + wide)
        const scroller = findChild(inset, "markdownCode")
        verify(scroller.contentWidth > scroller.width)
        compare(code.lineCount, 2)  // never wrapped
    }

    function test_lineBreakKeptAndSelection() {
        const view = make("first line\nsecond line")
        const text = block(view, 0)
        compare(text.lineCount, 2)
        text.selectAll()
        compare(text.selectedText.replace(/\u2028|\u2029/g, "\n"), "first line\nsecond line")
    }

    function test_outsideMarkupShowsAsText() {
        const text = block(make("<img src=http://127.0.0.1:9/x onerror=alert(1)> & <b>R&D</b>"), 0)
        text.selectAll()
        compare(text.selectedText, "<img src=http://127.0.0.1:9/x onerror=alert(1)> & <b>R&D</b>")
    }

    Component {
        id: referenceMaker
        TextEdit { textFormat: TextEdit.RichText; text: "a" }
    }

    // Body text (paragraphs, list items, quotes) keeps 4 pixels between its lines and adds
    // none under its last; a heading keeps none.
    function test_bodyLinesKeepTheirGap_data() {
        const wide = "word ".repeat(80)
        return [
            { tag: "paragraph", source: "first line\nsecond line", name: "markdownParagraph", gap: 4 },
            { tag: "bullet", source: "- " + wide, name: "markdownBullet", gap: 4 },
            { tag: "numbered", source: "1. " + wide, name: "markdownNumbered", gap: 4 },
            { tag: "quote", source: "> " + wide, name: "markdownQuote", gap: 4 },
            { tag: "heading", source: "### " + wide, name: "markdownHeading", gap: 0 }
        ]
    }

    function test_bodyLinesKeepTheirGap(row) {
        const view = make(row.source)
        view.positionViewAtIndex(0, ListView.Beginning)
        const text = findChild(view.itemAtIndex(0), row.name)
        verify(text.lineCount >= 2, text.lineCount)
        const reference = createTemporaryObject(referenceMaker, testCase, { font: text.font })
        const line = reference.contentHeight
        fuzzyCompare(text.height - text.topPadding,
                     text.lineCount * line + (text.lineCount - 1) * row.gap, 0.5)
    }

    function test_blankTextHasNoBlocks() {
        compare(make("  \n\n").count, 0)
    }
}
