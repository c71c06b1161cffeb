import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

// The Wiki page over its real model on a scripted service.
VlTestCase {
    id: testCase
    name: "Wiki"
    width: 1000
    height: 640

    WikiFixture { id: fixture }

    // The page's own background, for the pictures.
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }
    Component {
        id: viewMaker
        WikiView { anchors.fill: parent }
    }

    // An ISO date `seconds` from now (negative: before now), without milliseconds.
    function isoFromNow(seconds) {
        return new Date(Date.now() + seconds * 1000).toISOString().replace(/\.\d{3}Z$/, "Z")
    }

    // Every item under `item` (itself included) for which `keep` holds.
    function itemsUnder(item, keep) {
        let found = keep(item) ? [item] : []
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            found = found.concat(itemsUnder(children[i], keep))
        return found
    }

    // The page with `pages` in its list, once the list is in.
    function showPages(pages) {
        const wikiPages = fixture.fresh()
        fixture.answer("GET", "/v1/pages", 200, JSON.stringify({ pages: pages }))
        const view = createTemporaryObject(viewMaker, testCase, { pages: wikiPages })
        verify(view !== null)
        tryVerify(() => fixture.quiet() && view.model.pagesState === 2)
        waitForItemPolished(view)
        return view
    }

    // The second line of each page row, by slug: the kind word and the age when shown.
    function rowLines(view) {
        const lines = {}
        for (const row of itemsUnder(view, (item) => item.objectName === "pageRow")) {
            const age = findChild(row, "pageAge")
            lines[row.item.slug] = findChild(row, "pageKind").text + (age.visible ? " " + age.text : "")
        }
        return lines
    }

    function test_pageRowsShowKindAndAge() {
        const view = showPages([
            { slug: "recent", entity_type: "guide", updated_at: isoFromNow(-30) },
            { slug: "ahead", updated_at: isoFromNow(3600) },
            { slug: "older", updated_at: isoFromNow(-2 * 3600) },
            { slug: "unreadable", updated_at: "last tuesday" },
            { slug: "undated" }
        ])
        tryVerify(() => Object.keys(rowLines(view)).length === 5)
        const lines = rowLines(view)
        compare(lines["recent"], "guide \u00b7 just now")
        compare(lines["ahead"], "page \u00b7 just now")
        compare(lines["unreadable"], "page")
        compare(lines["undated"], "page")
        // The locale's short words; not "just now", and it names the two hours.
        verify(/^page \u00b7 .*2.*$/.test(lines["older"]) && lines["older"].indexOf("just now") < 0, lines["older"])
    }

    // Escape empties a search typed into the field, and the page list shows again; in an
    // empty field it does nothing more.
    // A kind word of fractional width once showed cut ("pa…") with room to spare: the row's
    // layout rounded its width down.
    function test_kindWordsShowWholeWhereTheyFit() {
        const kinds = ["topic", "radar", "guide", "person", "decision", "glossary", "page"]
        const view = showPages(kinds.map((kind) => ({ slug: "p-" + kind, entity_type: kind })))
        tryVerify(() => Object.keys(rowLines(view)).length === kinds.length)
        waitForItemPolished(view)
        for (const row of itemsUnder(view, (item) => item.objectName === "pageRow")) {
            verify(!findChild(row, "pageKind").truncated, row.item.kind + " is cut")
        }
    }

    function test_escapeClearsTheSearch() {
        const view = showPages([{ slug: "plan" }])
        fixture.answer("GET", "/v1/search", 200, JSON.stringify({ results: [] }))
        const field = findChild(view, "searchField")
        field.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_P)
        compare(view.model.query, "p")
        verify(view.model.showsResults)
        keyClick(Qt.Key_Escape)
        compare(view.model.query, "")
        compare(field.text, "")
        verify(!view.model.showsResults)
        verify(field.activeFocus)
        keyClick(Qt.Key_Escape)
        compare(view.model.query, "")
        tryVerify(() => fixture.quiet())
    }

    // The page `slug` open in the reader, its list holding it and "other".
    function showPage(slug) {
        const view = showPages([{ slug: slug }, { slug: "other" }])
        fixture.answer("GET", "/v1/pages/" + slug, 200,
                       JSON.stringify({ slug: slug, title: "Plan", markdown: "old", version: 2 }))
        fixture.answer("GET", "/v1/pages/other", 200, JSON.stringify({ slug: "other", markdown: "x", version: 1 }))
        view.model.open(slug)
        tryVerify(() => fixture.quiet() && view.model.pageState === 2)
        return view
    }

    // The questions and alerts of the page; the one shown, or "".
    function questionShown(view) {
        for (const name of ["cancelQuestion", "discardQuestion", "conflictDialog"]) {
            if (findChild(view, name).visible)
                return name
        }
        return ""
    }

    // Brings the page to `state`: reading, editing (no changes), changed, conflict (the alert
    // over the editor) or otherPage (asked to open another page while changed).
    function bringTo(view, state) {
        fixture.answer("PUT", "/v1/pages/plan", state === "conflict" ? 409 : 200, state === "conflict"
                       ? JSON.stringify({ error: "Someone saved version 3 first." })
                       : JSON.stringify({ slug: "plan", markdown: "mine", version: 3 }))
        if (state === "reading")
            return
        view.model.beginEdit()
        if (state === "editing")
            return
        view.model.draft = "mine"
        if (state === "conflict") {
            view.model.save(false)
            tryVerify(() => fixture.quiet() && findChild(view, "conflictDialog").opened)
        } else if (state === "otherPage") {
            view.model.open("other")
            tryVerify(() => findChild(view, "discardQuestion").opened)
        }
    }

    // Changes kept when the app last had to end, offered over the page they belong to:
    // restored into the editor and gone once saved, or discarded after asking.
    function test_keptChangesAreOfferedOverTheirPage_data() {
        return [{ tag: "restored", restore: true }, { tag: "discarded", restore: false }]
    }

    function test_keptChangesAreOfferedOverTheirPage(row) {
        fixture.keep("plan", "mine", 2)
        const view = showPage("plan")
        const offer = findChild(view, "keptDraft")
        tryVerify(() => offer.visible)
        compare(findChild(offer, "keptDraftNotice").text,
                "Your unsaved changes to this page were kept when Velmora closed.")
        compare(view.model.editing, false)
        shoot(view, "wiki-kept-changes")
        if (row.restore) {
            mouseClick(findChild(offer, "restoreKeptDraft"))
            compare(view.model.editing, true)
            compare(findChild(view, "editor").text, "mine")
            verify(!offer.visible)
            verify(fixture.kept("plan"), "kept until saved")
            bringTo(view, "reading")
            mouseClick(findChild(view, "saveButton"))
            tryVerify(() => fixture.quiet() && !view.model.editing)
            compare(JSON.parse(fixture.lastBody("PUT", "/v1/pages/plan")), { markdown: "mine", base_version: 2 })
        } else {
            mouseClick(findChild(offer, "discardKeptDraft"))
            const question = findChild(view, "discardKeptQuestion")
            tryVerify(() => question.opened)
            compare(question.title, "Discard the changes kept for this page?")
            verify(fixture.kept("plan"), "kept until the answer")
            question.accept()
            tryVerify(() => !offer.visible)
            compare(fixture.sent("PUT", "/v1/pages/plan"), 0)
        }
        verify(!fixture.kept("plan"))
    }

    // Changes kept of a page the server no longer has (deleted, or renamed): the sidebar lists
    // the page, and opening it offers them over its failure, to save as a new note with their
    // text, or to discard.
    function test_keptChangesOfAPageGoneFromTheServer_data() {
        return [{ tag: "as a new note", asNote: true }, { tag: "discarded", asNote: false }]
    }

    function test_keptChangesOfAPageGoneFromTheServer(row) {
        fixture.keep("gone", "What I wrote", 4)
        const view = showPages([{ slug: "plan" }])
        fixture.answer("GET", "/v1/pages/gone", 404, JSON.stringify({ error: "not found" }))
        const links = findChild(view, "keptLinks")
        tryVerify(() => links.visible)
        const link = itemsUnder(links, (item) => item.objectName === "backlink")
        compare(link.length, 1)
        compare(link[0].modelData, "gone")
        mouseClick(link[0])
        tryVerify(() => fixture.quiet() && view.model.pageState === 3)
        const offer = findChild(view, "keptDraftGone")
        tryVerify(() => offer.visible)
        compare(findChild(offer, "keptDraftNotice").text,
                "Your unsaved changes to this page were kept when Velmora closed, but the page is no longer on the "
                + "server. Save them as a new note, or discard them.")
        verify(!findChild(offer, "restoreKeptDraft").visible)
        verify(findChild(view, "detailPlaceholder").visible, "the failure is still said")
        shoot(view, "wiki-kept-page-gone")
        if (row.asNote) {
            fixture.answer("POST", "/v1/notes", 200, JSON.stringify({ id: "notes/gone-again" }))
            fixture.answer("GET", "/v1/pages/gone-again", 200, JSON.stringify({ slug: "gone-again", markdown: "What I wrote" }))
            mouseClick(findChild(offer, "keptDraftAsNote"))
            const sheet = findChild(view, "newNoteSheet")
            tryVerify(() => sheet.opened)
            compare(findChild(sheet, "noteBody").text, "What I wrote")
            verify(fixture.kept("gone"), "kept until the note is stored")
            mouseClick(findChild(sheet, "saveNote"))
            tryVerify(() => !sheet.visible && fixture.quiet())
            compare(JSON.parse(fixture.lastBody("POST", "/v1/notes")), { body: "What I wrote" })
            compare(view.model.selectedSlug, "gone-again")
        } else {
            mouseClick(findChild(offer, "discardKeptDraft"))
            const question = findChild(view, "discardKeptQuestion")
            tryVerify(() => question.opened)
            question.accept()
            tryVerify(() => !offer.visible)
            compare(fixture.sent("POST", "/v1/notes"), 0)
        }
        verify(!fixture.kept("gone"))
        tryVerify(() => !findChild(view, "keptChanges").visible)
    }

    // A file of kept changes that cannot be read is said over the page list, with where it is.
    function test_keptChangesThatCannotBeReadAreSaid() {
        const path = fixture.spoilDrafts("{\"drafts\": [")
        verify(path !== "")
        const view = showPages([{ slug: "plan" }])
        const problem = findChild(view, "keptProblem")
        tryVerify(() => problem.visible)
        compare(problem.text, "Velmora could not read the unsaved changes it kept in " + path
                + " (it is not a file of kept changes), so none of them can be offered; Velmora leaves the file as it is.")
        verify(!findChild(view, "keptLinks").visible)
        shoot(view, "wiki-kept-unreadable")
    }

    function cleanup() {
        fixture.clearDrafts()
    }

    function test_keysPerState_data() {
        return [
            { tag: "reading Ctrl+E edits", state: "reading", keys: "Ctrl+E", editing: true, puts: 0, question: "" },
            { tag: "reading Ctrl+S: nothing", state: "reading", keys: "Ctrl+S", editing: false, puts: 0, question: "" },
            { tag: "reading Escape: nothing", state: "reading", keys: "Escape", editing: false, puts: 0, question: "" },
            { tag: "editing Ctrl+E: nothing", state: "editing", keys: "Ctrl+E", editing: true, puts: 0, question: "" },
            { tag: "editing Ctrl+S saves", state: "editing", keys: "Ctrl+S", editing: false, puts: 1, question: "" },
            { tag: "editing Escape closes", state: "editing", keys: "Escape", editing: false, puts: 0, question: "" },
            { tag: "changed Ctrl+S saves", state: "changed", keys: "Ctrl+S", editing: false, puts: 1, question: "" },
            { tag: "changed Escape asks", state: "changed", keys: "Escape", editing: true, puts: 0,
              question: "cancelQuestion" },
            { tag: "conflict Ctrl+S: nothing", state: "conflict", keys: "Ctrl+S", editing: true, puts: 1,
              question: "conflictDialog" },
            { tag: "conflict Escape dismisses", state: "conflict", keys: "Escape", editing: true, puts: 1,
              question: "" },
            { tag: "other page asked, Ctrl+S: nothing", state: "otherPage", keys: "Ctrl+S", editing: true, puts: 0,
              question: "discardQuestion" },
            { tag: "other page asked, Escape keeps editing", state: "otherPage", keys: "Escape", editing: true,
              puts: 0, question: "" },
            // Every question opens with the keyboard on the answer that loses nothing.
            { tag: "changed Escape asks, Return keeps editing", state: "changed", keys: "Escape, Return",
              editing: true, puts: 0, question: "" },
            { tag: "conflict Return keeps editing", state: "conflict", keys: "Return", editing: true, puts: 1,
              question: "" },
            { tag: "other page asked, Return keeps editing", state: "otherPage", keys: "Return", editing: true,
              puts: 0, question: "" }
        ]
    }

    function test_keysPerState(row) {
        const view = showPage("plan")
        bringTo(view, row.state)
        keySequence(row.keys)
        tryVerify(() => fixture.quiet())
        wait(50)  // a dialog's open or close runs its transition
        compare(view.model.editing, row.editing)
        compare(fixture.sent("PUT", "/v1/pages/plan"), row.puts)
        compare(questionShown(view), row.question)
        compare(view.model.selectedSlug, "plan")
        if (row.editing)
            compare(view.model.draft, row.state === "editing" || row.state === "reading" ? "old" : "mine")
    }

    function test_saveNoteEnabling_data() {
        return [
            { tag: "empty", title: "", body: "", enabled: false },
            { tag: "blanks and line breaks", title: "T", body: "  \n\t\n ", enabled: false },
            { tag: "one character", title: "", body: "x", enabled: true },
            { tag: "leading blank lines", title: " T ", body: "\n\n  x", enabled: true }
        ]
    }

    function test_saveNoteEnabling(row) {
        const view = showPages([])
        fixture.answer("POST", "/v1/notes", 200, JSON.stringify({ id: "notes/n1" }))
        fixture.answer("GET", "/v1/pages/n1", 200, JSON.stringify({ slug: "n1", markdown: row.body, version: 1 }))
        const sheet = findChild(view, "newNoteSheet")
        sheet.present()
        tryVerify(() => sheet.opened)
        findChild(sheet, "noteTitle").text = row.title
        findChild(sheet, "noteBody").text = row.body
        const save = findChild(sheet, "saveNote")
        compare(save.enabled, row.enabled)
        mouseClick(save)
        tryVerify(() => fixture.quiet())
        if (!row.enabled) {
            compare(fixture.sent("POST", "/v1/notes"), 0)
            verify(sheet.visible)
            return
        }
        tryVerify(() => !sheet.visible)
        // Sent as typed: blanks and leading line breaks included.
        const sent = JSON.parse(fixture.lastBody("POST", "/v1/notes"))
        compare(sent.body, row.body)
        if (row.title !== "")
            compare(sent.title, row.title)
    }

    // Saving is the sheet's default action: Return or Enter in the title or project field
    // saves; in the body it starts a new line.
    function test_returnInTheNoteSheet_data() {
        return [
            { tag: "Return in the title", field: "noteTitle", key: Qt.Key_Return, saves: true },
            { tag: "Enter in the project", field: "noteProject", key: Qt.Key_Enter, saves: true },
            { tag: "Return in the body", field: "noteBody", key: Qt.Key_Return, saves: false }
        ]
    }

    function test_returnInTheNoteSheet(row) {
        const view = showPages([])
        fixture.answer("POST", "/v1/notes", 200, JSON.stringify({ id: "notes/n1" }))
        fixture.answer("GET", "/v1/pages/n1", 200, JSON.stringify({ slug: "n1", markdown: "x", version: 1 }))
        const sheet = findChild(view, "newNoteSheet")
        sheet.present()
        tryVerify(() => sheet.opened)
        const body = findChild(sheet, "noteBody")
        body.text = "x"
        const field = findChild(sheet, row.field)
        field.forceActiveFocus()
        field.cursorPosition = field.length
        keyClick(row.key)
        if (row.saves) {
            tryVerify(() => !sheet.visible)
            compare(fixture.sent("POST", "/v1/notes"), 1)
        } else {
            compare(body.text, "x\n")
            verify(sheet.visible)
            compare(fixture.sent("POST", "/v1/notes"), 0)
            sheet.close()
        }
    }

    // The sheet opens with the caret in Title. Its fields have no focus outline: the one with the
    // keyboard is tinted, and Tab goes from field to field (the body takes no tab characters).
    function test_noteSheetShowsTheFieldWithTheKeyboard() {
        const view = showPages([])
        const sheet = findChild(view, "newNoteSheet")
        sheet.present()
        tryVerify(() => sheet.opened)
        const fields = ["noteTitle", "noteProject", "noteBody"]
        const tinted = (name) => !Qt.colorEqual(findChild(sheet, name + "Frame").background.color, Theme.bg2)
        for (const [index, name] of fields.entries()) {
            verify(findChild(sheet, name).activeFocus, name + " has the keyboard")
            compare(fields.map(tinted), fields.map((other, at) => at === index))
            verify(Qt.colorEqual(findChild(findChild(sheet, name + "Frame"), "border").border.color, Theme.fieldLine))
            keyClick(Qt.Key_Tab)
        }
        compare(findChild(sheet, "noteBody").text, "")
        verify(!findChild(sheet, "noteBody").activeFocus)
        sheet.close()
    }

    // Every text on screen that shows outside text: planted markup must come out as written.
    function test_outsideTextIsPlain() {
        const planted = "<b>planted</b><img src=x>"
        const view = showPages([{ slug: planted, entity_type: planted }])
        fixture.answer("GET", "/v1/pages/" + planted, 200, JSON.stringify({
            slug: planted, title: planted, entity_type: planted, markdown: planted, version: 2,
            backlinks: [planted]
        }))
        fixture.answer("GET", "/v1/search", 200, JSON.stringify({ results: [
            { title: planted, url: "https://elsewhere.test/a", snippet: planted }
        ] }))
        fixture.answer("PUT", "/v1/pages/" + planted, 500, JSON.stringify({ error: planted }))
        view.model.open(planted)
        tryVerify(() => fixture.quiet() && view.model.pageState === 2)
        view.model.beginEdit()
        view.model.draft = planted + "!"
        view.model.save(false)
        tryVerify(() => fixture.quiet() && view.model.saveError !== "")
        view.model.cancelEdit()
        waitForItemPolished(view)
        checkPlain(view, planted, 6)  // list row, kind, eyebrow, title, back-link, save error

        view.model.query = "plan"
        tryVerify(() => fixture.quiet() && view.model.resultsState === 2)
        waitForItemPolished(view)
        checkPlain(view, planted, 2)  // result title and snippet
    }

    // Items showing `planted` as written: at least `least` of them, each plain text or read-only.
    function checkPlain(view, planted, least) {
        const showing = itemsUnder(view, (item) => item.visible && typeof item.text === "string"
                                   && item.text.toLowerCase().indexOf(planted.toLowerCase()) >= 0)
        verify(showing.length >= least, showing.length + " items show the planted text")
        for (const item of showing) {
            if (item.textFormat === undefined && item.echoMode === undefined)
                continue  // a control holding the text: the item that draws it is checked
            verify(item.textFormat === Text.PlainText || item.echoMode !== undefined,
                   "not plain: " + item + " " + item.objectName)
            if (item.readOnly !== undefined && item.textFormat !== undefined && !item.readOnly)
                fail("editable rich text: " + item)
        }
    }

    // Pictures of the states that need clicks, for looking at (VELMORA_SHOT_DIR).
    function test_shots_data() {
        return [
            { tag: "results with an arrow row", name: "wiki-results-arrow" },
            { tag: "the editor under the conflict alert", name: "wiki-conflict" },
            { tag: "the discard question", name: "wiki-discard-question" },
            { tag: "the note sheet with a failure", name: "wiki-note-failed" }
        ]
    }

    function test_shots(row) {
        let view
        if (row.name === "wiki-results-arrow") {
            view = showPages([{ slug: "onboarding" }])
            fixture.answer("GET", "/v1/search", 200, JSON.stringify({ results: [
                { title: "Onboarding", url: "https://brain.test/wiki.html?slug=onboarding",
                  snippet: "Start here: accounts, the brain and your first note." },
                { title: "Release checklist (external)", url: "https://docs.example.test/",
                  snippet: "Kept outside the wiki; opens in the browser." }
            ] }))
            view.model.query = "start"
            tryVerify(() => fixture.quiet() && view.model.resultsState === 2)
            tryVerify(() => itemsUnder(view, (item) => item.objectName === "resultArrow" && item.visible).length === 1)
        } else if (row.name === "wiki-note-failed") {
            view = showPages([{ slug: "onboarding" }])
            fixture.answer("POST", "/v1/notes", 500, JSON.stringify({ error: "The brain is busy; try again." }))
            const sheet = findChild(view, "newNoteSheet")
            sheet.present()
            tryVerify(() => sheet.opened)
            findChild(sheet, "noteTitle").text = "Standup"
            findChild(sheet, "noteBody").text = "Moved the launch to Friday. See [[launch-plan]]."
            mouseClick(findChild(sheet, "saveNote"))
            tryVerify(() => findChild(sheet, "noteError").visible)
            compare(findChild(sheet, "noteBody").text, "Moved the launch to Friday. See [[launch-plan]].")
        } else {
            view = showPage("plan")
            bringTo(view, row.name === "wiki-conflict" ? "conflict" : "changed")
            if (row.name === "wiki-discard-question") {
                keySequence("Escape")
                tryVerify(() => findChild(view, "cancelQuestion").opened)
            }
        }
        wait(100)
        shoot(testCase, row.name)
    }
}
