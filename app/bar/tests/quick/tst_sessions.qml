import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar

// The Recent Sessions page over the real sessions model and sync controller, with the
// program scripted by the rig: placeholders, cells, badges, the row menu, the session pane
// and the transcript blocks.
VlTestCase {
    id: testCase
    name: "Sessions"
    width: 1300
    height: 900

    Component {
        id: tableComponent
        SessionTable {}
    }
    Component {
        id: pageComponent
        SessionsView { anchors.fill: parent }
    }

    // qmllint disable unqualified
    readonly property var rig: sessionsRig
    // qmllint enable unqualified

    function session(id, fields) {
        const entry = { agent: "claude_code", session_id: id, repo: "/src/app", status: "would_upload",
                        ended_at: "2026-01-05T10:00:00Z", branch: "main", file: "/logs/" + id + ".jsonl" }
        for (const key in fields) {
            if (fields[key] === null)
                delete entry[key]
            else
                entry[key] = fields[key]
        }
        return entry
    }

    function report(sessions) { return JSON.stringify({ dry_run: true, sessions: sessions }) + "\n" }

    function showOf(fields) {
        const show = { file: "/logs/s1.jsonl", opted_in: true, redacted: 0 }
        for (const key in fields)
            show[key] = fields[key]
        return JSON.stringify(show) + "\n"
    }

    // A page over a fresh model whose dry run answers `out` (and `err`, `status`).
    function openPage(out, err, status, options) {
        rig.answer("sync", out, err || "", status || 0)
        const model = rig.make(!!(options && options.cliMissing))
        const page = createTemporaryObject(pageComponent, testCase, { model: model })
        if (!(options && options.hold))
            tryVerify(() => model.load !== SessionsModel.Loading, 20000)
        waitForItemPolished(page)
        return page
    }

    // A page whose one session is selected and its show answered with `show`.
    function openSession(show, sessionFields) {
        rig.answer("show", show)
        const page = openPage(report([session("s1", sessionFields || {})]))
        page.model.selection = (sessionFields && sessionFields.agent ? sessionFields.agent : "claude_code") + "/s1"
        tryVerify(() => page.model.transcriptKind === SessionsModel.Loaded
                        || page.model.transcriptKind === SessionsModel.Failed, 20000)
        waitForItemPolished(page)
        return page
    }

    function all(item, name, into) {
        if (item.objectName === name)
            into.push(item)
        for (let i = 0; i < item.children.length; ++i)
            all(item.children[i], name, into)
        return into
    }

    function shown(item, name) {
        return all(item, name, []).filter((found) => {
            for (let up = found; up; up = up.parent)
                if (!up.visible)
                    return false
            return true
        })
    }

    function textsOf(item, name) { return shown(item, name).map((found) => found.text) }

    function labelsOf(item, name) { return shown(item, name).map((found) => found.Accessible.name) }

    function cleanup() {
        rig.release("sync")
        rig.release("show")
    }

    function test_placeholders_data() {
        return [
            { tag: "loading", out: "", status: 0, hold: true, title: "Reading local agent sessions\u2026",
              message: undefined, retry: false },
            { tag: "failed", out: "", err: "", status: 3, title: "Could not read sessions",
              message: "velmora exited with status 3", retry: true },
            { tag: "failed with an error line", out: "", err: "error: no transcripts\n", status: 1,
              title: "Could not read sessions", message: "no transcripts", retry: true },
            { tag: "garbage", out: "<b>not json</b>\n", status: 0, title: "Could not read sessions",
              message: "velmora printed no result this app can read.", retry: true },
            { tag: "no sessions", out: report([]), status: 0, title: "No agent sessions",
              message: "Claude Code and Codex sessions on this computer appear here.", retry: false }
        ]
    }

    function test_placeholders(row) {
        if (row.hold)
            rig.hold("sync")
        const page = openPage(row.out, row.err, row.status, { hold: row.hold })
        if (row.hold)
            tryVerify(() => rig.calls("sync").length > 0, 20000)
        const placeholder = findChild(page, "sessionsPlaceholder")
        verify(placeholder.visible)
        compare(placeholder.title, row.title)
        compare(placeholder.message, row.message)
        compare(findChild(placeholder, "retry") !== null && findChild(placeholder, "retry").visible, row.retry)
        compare(findChild(page, "reload").enabled, !row.hold)
        if (row.retry) {
            const before = rig.calls("sync").length
            mouseClick(findChild(placeholder, "retry"))
            tryVerify(() => rig.calls("sync").length === before + 1, 20000)
        }
    }

    function test_aMissingProgramSaysSo() {
        const page = openPage("", "", 0, { cliMissing: true })
        const placeholder = findChild(page, "sessionsPlaceholder")
        compare(placeholder.title, "Could not read sessions")
        verify(String(placeholder.message).length > 0)
        verify(placeholder.parts.retry)
    }

    function test_everyRowFilteredOutKeepsTheTable() {
        const page = openPage(report([session("s1", {}), session("s2", { repo: "/src/other" })]))
        page.model.search = "nothing matches this"
        waitForItemPolished(page)
        verify(!findChild(page, "sessionsPlaceholder").visible)
        verify(findChild(page, "sessionsSplit").visible)
        compare(findChild(page, "sessionRows").count, 0)
        verify(page.model.subtitle.startsWith("0 of 2 sessions"))
    }

    function test_cellsAndBadges_data() {
        return [
            { tag: "pending", fields: {}, cells: ["app", "main", "Claude Code"], badge: "Pending", look: BadgeLook.Warn },
            { tag: "not opted in, codex, no branch", fields: { status: "skipped", agent: "codex", branch: null },
              cells: ["app", "\u2014", "Codex"], badge: "Not opted in", look: BadgeLook.Dashed },
            { tag: "unknown agent, no end", fields: { agent: "other", ended_at: null },
              cells: ["app", "main", "Claude Code"], badge: "Pending", look: BadgeLook.Warn, lastActive: "\u2014" }
        ]
    }

    function test_cellsAndBadges(row) {
        const page = openPage(report([session("s1", row.fields)]))
        const list = findChild(page, "sessionRows")
        tryCompare(list, "count", 1)
        const cells = ["repoCell", "branchCell", "agentCell"].map((name) => textsOf(list, name)[0])
        compare(cells, row.cells)
        const badge = shown(list, "statusCell")[0]
        compare(badge.text, row.badge)
        compare(badge.look, row.look)
        if (row.lastActive !== undefined)
            compare(textsOf(list, "lastActiveCell")[0], row.lastActive)
    }

    function test_rowMenu_data() {
        return [
            { tag: "pending with a file", fields: {}, sync: true, revealed: ["/logs/s1.jsonl"] },
            { tag: "not opted in", fields: { status: "skipped" }, sync: false, revealed: ["/logs/s1.jsonl"] },
            { tag: "no transcript file", fields: { file: null }, sync: true, revealed: [] }
        ]
    }

    function test_rowMenu(row) {
        const page = openPage(report([session("s1", row.fields)]))
        const list = findChild(page, "sessionRows")
        tryCompare(list, "count", 1)
        const revealedBefore = rig.revealed().length
        mouseClick(shown(list, "repoCell")[0], 5, 5, Qt.RightButton)
        const menu = findChild(page, "rowMenu")
        tryCompare(menu, "opened", true)
        const items = [0, 1, 2].map((i) => menu.itemAt(i))
        compare(items.map((item) => item.objectName), ["syncThisSession", "openInVelmora", "showLog"])
        compare(items[0].enabled, row.sync)
        verify(items[1].enabled)
        mouseClick(items[2])
        compare(rig.revealed().slice(revealedBefore), row.revealed)
    }

    // Shift+F10 and the Menu key open the selected row's menu under the row, its first entry
    // that can be chosen highlighted; the arrows and Return choose from it.
    function test_menuKeysOpenTheSelectedRowsMenu_data() {
        return [
            { tag: "Shift+F10", key: Qt.Key_F10, modifiers: Qt.ShiftModifier, fields: {}, first: 0 },
            { tag: "Menu, not opted in", key: Qt.Key_Menu, modifiers: Qt.NoModifier, fields: { status: "skipped" },
              first: 1 }
        ]
    }

    function test_menuKeysOpenTheSelectedRowsMenu(row) {
        const page = openPage(report([session("s0", {}), session("s1", row.fields)]))
        const list = findChild(page, "sessionRows")
        tryCompare(list, "count", 2)
        const menu = findChild(page, "rowMenu")
        list.forceActiveFocus(Qt.TabFocusReason)
        keyClick(row.key, row.modifiers)
        verify(!menu.visible, "no row is selected")
        page.model.selection = "claude_code/s1"
        keyClick(row.key, row.modifiers)
        tryCompare(menu, "opened", true)
        compare(menu.parent, list.itemAtIndex(1))
        compare(menu.currentIndex, row.first)
        const revealedBefore = rig.revealed().length
        while (menu.currentIndex < 2)
            keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(() => !menu.visible)
        compare(rig.revealed().slice(revealedBefore), ["/logs/s1.jsonl"])
    }

    // Stacked, Escape and Alt+Left do as Back does, from the list under the detail or from the
    // Back button, and the list has the keyboard again; side by side they change nothing.
    function test_keysGoBackFromTheStackedDetail_data() {
        const rows = []
        for (const key of [{ name: "Escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier },
                           { name: "Alt+Left", key: Qt.Key_Left, modifiers: Qt.AltModifier }]) {
            for (const from of ["list", "backButton"])
                rows.push({ tag: key.name + " from the " + from, key: key.key, modifiers: key.modifiers, from: from,
                            width: 699, back: true })
        }
        rows.push({ tag: "Escape side by side", key: Qt.Key_Escape, modifiers: Qt.NoModifier, from: "list",
                    width: 1300, back: false })
        rows.push({ tag: "Left alone", key: Qt.Key_Left, modifiers: Qt.NoModifier, from: "list", width: 699,
                    back: false })
        return rows
    }

    function test_keysGoBackFromTheStackedDetail(row) {
        const page = openSized(longRepos(3), row.width)
        const list = findChild(page, "sessionRows")
        list.forceActiveFocus(Qt.TabFocusReason)
        page.model.selection = "claude_code/s1"
        waitForItemPolished(page)
        if (row.from === "backButton")
            findChild(page, "backButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(row.key, row.modifiers)
        compare(page.model.selection, row.back ? "" : "claude_code/s1")
        if (row.back)
            verify(findChild(page, "listBox").visible)
        verify(list.activeFocus, "the list has the keyboard")
    }

    function test_sessionPaneNotes_data() {
        const full = "x".repeat(60000)
        return [
            { tag: "redacted 0", show: { record: { agent: "claude_code", turns: [] } },
              note: "Redacted on this computer before upload \u2014 nothing needed removing.", truncated: false },
            { tag: "redacted 1, truncated", show: { redacted: 1, record: { agent: "claude_code", turns: [], truncated: true } },
              note: "Redacted on this computer before upload \u2014 1 secret(s) removed.", truncated: true },
            { tag: "body of 60,000", show: { body: full }, body: full },
            { tag: "body of 60,001", show: { body: full + "y" }, body: full + "\u2026" },
            { tag: "body with markup", show: { body: "<b>{not json</b>" }, body: "<b>{not json</b>" }
        ]
    }

    function test_sessionPaneNotes(row) {
        const page = openSession(showOf(row.show))
        compare(page.model.transcriptKind, SessionsModel.Loaded)
        const turns = findChild(page, "transcriptTurns")
        compare(turns.count, 0)
        if (row.note !== undefined) {
            compare(textsOf(page, "redactionNote"), [row.note])
            compare(shown(page, "truncatedNote").length, row.truncated ? 1 : 0)
        }
        if (row.body !== undefined) {
            const body = shown(page, "rawBody")
            compare(body.length, 1)
            compare(body[0].textFormat, TextEdit.PlainText)
            compare(body[0].text.length, row.body.length)
            compare(body[0].text, row.body)
            compare(shown(page, "bodyWarning").length, 1)
        }
    }

    function test_skippedSessionWithAnErrorCannotSync() {
        const page = openSession(showOf({ record: { agent: "claude_code", turns: [] } }), { status: "skipped" })
        verify(!findChild(page, "errorValue").visible)
        verify(!findChild(page, "syncThisSession", findChild(page, "sessionHeader")).enabled)
    }

    // The disabled button says why on hover, in the page's own words.
    function test_skippedSessionSaysWhereToOptIn_data() {
        return [
            { tag: "skipped", fields: { status: "skipped" }, enabled: false, help: "Opt this repo in under Projects & Sync first" },
            { tag: "pending", fields: {}, enabled: true, help: "Upload this session now" }
        ]
    }

    function test_skippedSessionSaysWhereToOptIn(row) {
        const page = openSession(showOf({ record: { agent: "claude_code", turns: [] } }), row.fields)
        const button = findChild(page, "syncThisSession", findChild(page, "sessionHeader"))
        compare(button.enabled, row.enabled)
        const help = findChild(page, "syncHelp")
        mouseMove(button)
        tryVerify(() => help.opened)
        compare(help.contentItem.text, row.help)
        compare(help.contentItem.textFormat, Text.PlainText)
        mouseMove(page, 1, 1)
    }

    // "All Projects", a divider when there are names, then the repositories' names.
    function test_projectPicker_data() {
        return [
            { tag: "no sessions", sessions: [], entries: ["All Projects"] },
            { tag: "two repositories", sessions: [session("s1", { repo: "/src/app" }), session("s2", { repo: "/src/R&D" })],
              entries: ["All Projects", "", "app", "R&D"] }
        ]
    }

    function test_projectPicker(row) {
        const page = openPage(report(row.sessions))
        const picker = findChild(page, "projectPicker")
        compare(pickerEntries(picker), row.entries)
        if (row.entries.length > 1) {
            pickEntry(picker, 2)
            compare(page.model.projectFilter, "R&D")
            compare(picker.displayText, "R&D")
        } else {
            picker.popup.close()
        }
    }

    // The page `width` wide (the window's default leaves 955 beside the sidebar).
    function openSized(sessions, width) {
        const page = openPage(report(sessions))
        page.anchors.fill = undefined
        page.width = width
        page.height = 700
        waitForItemPolished(page)
        return page
    }

    function longRepos(count) {
        return Array.from({ length: count }, (_, i) => session("s" + i, { repo: "/src/velmora-desktop-bar-" + i }))
    }

    // A branch or model name with no space to break at stays inside the session pane, and the
    // title keeps room for its badge.
    function test_longUnbrokenFactsStayInsideThePane() {
        const unbroken = "x".repeat(300)
        const page = openSized([session("s0", { branch: "feature/" + unbroken, models: ["model-" + unbroken] })], 955)
        page.model.selection = "claude_code/s0"
        const detail = findChild(page, "detailBox")
        const badge = findChild(detail, "detailBadge")
        tryVerify(() => badge.visible && badge.width > 0)
        waitForItemPolished(page)
        for (const name of ["detailBadge", "branchValue", "modelsValue", "sessionHeader"]) {
            const item = findChild(detail, name)
            const right = item.mapToItem(detail, item.width, 0).x
            verify(right <= detail.width + 0.5, name + " ends at " + right + " inside " + detail.width)
        }
    }

    function test_columnsAtTheDefaultSize() {
        const page = openSized(longRepos(3), 955)
        const table = findChild(page, "sessionsTable")
        const widths = table.widths
        table.columns.forEach((column, i) => verify(widths[i] >= column.least, column.title + " keeps its least"))
        for (let i = 1; i < widths.length; ++i)
            verify(widths[0] > widths[i], "Repository is wider than " + table.columns[i].title)
        const detail = findChild(page, "detailBox")
        compare(detail.width, 320)
        page.model.selection = "claude_code/s0"
        // Wider with a session to show, as far as the columns keep their least widths.
        tryCompare(detail, "width", 954 - findChild(page, "sessionsTable").leastWidth)
        verify(detail.width > 320)
        verify(!findChild(page, "sideways").interactive, "the columns fit")
        page.width = 1300
        tryCompare(detail, "width", 400)
    }

    function test_aNarrowPageStacksTheDetailUnderBack() {
        const page = openSized(longRepos(3), 699)
        const split = findChild(page, "sessionsSplit")
        verify(split.stacked)
        verify(!findChild(page, "detailBox").visible, "no detail beside or over the list")
        const list = findChild(page, "sessionRows")
        tryVerify(() => list.itemAtIndex(1) !== null, 5000, "the rows are made")
        mouseClick(list.itemAtIndex(1))
        compare(page.model.selection, "claude_code/s1")
        tryVerify(() => findChild(page, "detailBox").visible)
        verify(!findChild(page, "listBox").visible)
        const back = findChild(page, "backButton")
        verify(back.visible)
        back.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(page.model.selection, "")
        verify(findChild(page, "listBox").visible)
        verify(list.activeFocus, "the list has the keyboard again")
    }

    function test_belowTheColumnsTheTableScrollsSideways() {
        const page = openSized(longRepos(2), 955)
        const table = tableComponent.createObject(testCase, { model: page.model, width: 480, height: 300 })
        waitForItemPolished(table)
        const sideways = findChild(table, "sideways")
        verify(sideways.interactive)
        compare(sideways.contentWidth, table.leastWidth)
        compare(table.widths, table.columns.map((column) => column.least))
        compare(findChild(table, "repoCell").width, 100)
        const bar = findChild(table, "rowsScrollBar")
        compare(bar.x + bar.width, table.width)
        table.destroy()
    }

    function test_tenThousandSessionsKeepOneLineOfSubtitle() {
        const many = Array.from({ length: 10000 }, (_, i) => session("s" + i, {}))
        const page = openSized(many, 699)
        const subtitle = findChild(page, "subtitle")
        verify(subtitle.text.startsWith("10000 of 10000 sessions"))
        compare(subtitle.lineCount, 1)
        const title = findChild(page, "toolbarTitle")
        verify(title.width >= title.implicitWidth, "the title keeps its width")
        const bar = findChild(page, "rowsScrollBar")
        verify(bar.size < 1, "the rows can be scrolled")
        const rows = findChild(page, "sessionRows")
        mouseMove(rows, 40, 40)
        tryVerify(() => bar.contentItem.opacity === 1, 1000, "the scroll bar shows under the pointer")
        // The list makes the rows beyond its edge in the background; a page destroyed before it
        // is done leaves the engine counting rows still being made.
        // qmllint disable unqualified
        tryVerify(() => incubation.pending() === 0, 20000, "the list has made its rows")
        // qmllint enable unqualified
    }

    function test_noSelectionShowsOnlyThePrompt() {
        const page = openSession(showOf({ record: { agent: "claude_code", turns: [] } }))
        page.model.selection = ""
        waitForItemPolished(page)
        verify(findChild(page, "selectSession").visible)
        compare(shown(page, "sessionHeader").length, 0)
    }

    // Each case: one turn, and what its blocks show.
    function test_turnBlocks_data() {
        const nine = "1\n2\n3\n4\n5\n6\n7\n8\n9"
        return [
            { tag: "event with no text", turn: { role: "event", text: "" }, texts: { eventLine: ["\u2014  \u2014"] } },
            { tag: "unknown role", turn: { role: "narrator", text: "hi" }, texts: { roleLabel: ["AGENT"], turnText: ["hi"] } },
            { tag: "empty user turn", turn: { role: "user", text: "" }, texts: { roleLabel: ["YOU"], turnText: [] } },
            { tag: "chips", turn: { role: "assistant", tool_calls: [{ name: "b" }, { name: "a" }, { name: "b" }] },
              texts: { toolChip: ["a", "b \u00d72"], toolName: [] } },
            { tag: "eight lines open, nine closed",
              turn: { role: "assistant", tool_calls: [{ name: "Bash", output: "1\n2\n3\n4\n5\n6\n7\n8\n" },
                                                      { name: "Bash", output: nine }] },
              texts: { toolName: ["Bash", "Bash"] }, labels: ["Output \u00b7 8 lines", "Output \u00b7 9 lines"],
              openSections: 1 },
            { tag: "outcomes", turn: { role: "assistant", tool_calls: [{ name: "a", status: "error", exit_code: 1 },
                                                                       { name: "b", exit_code: 0, input: "ls" }] },
              texts: { toolOutcome: ["error \u00b7 exit 1", "exit 0"], toolInput: ["ls"] } },
            { tag: "markup stays text", turn: { role: "user", text: "<img src=x> \u05e9\u05dc\u05d5\u05dd \ud83d\ude00" },
              texts: { turnText: ["<img src=x> \u05e9\u05dc\u05d5\u05dd \ud83d\ude00"] } }
        ]
    }

    function test_turnBlocks(row) {
        const page = openSession(showOf({ record: { agent: "claude_code", turns: [row.turn] } }))
        const turns = findChild(page, "transcriptTurns")
        tryCompare(turns, "count", 1)
        waitForItemPolished(turns)
        for (const name in row.texts)
            compare(textsOf(turns, name), row.texts[name], name)
        if (row.labels !== undefined)
            compare(labelsOf(turns, "disclosureLabel"), row.labels)
        if (row.openSections !== undefined)
            compare(shown(turns, "disclosureContent").length, row.openSections)
        for (const text of shown(turns, "turnText"))
            compare(text.textFormat, TextEdit.PlainText)
    }

    function subagent(name, fields) {
        const entry = { name: name, status: "completed", turns: [] }
        for (const key in fields)
            entry[key] = fields[key]
        return entry
    }

    function test_subagentsTwoLevelsDeep() {
        const inner = subagent("review", { status: "failed", turns: [
            { role: "assistant", text: "inner step", tool_calls: [{ name: "Read", path: "a.txt" }] },
            { role: "assistant", text: "inner answer" }] })
        const outer = subagent("explore", { turns: [
            { role: "assistant", text: "outer step", tool_calls: [{ name: "Task", input: "check it", subagent: inner }] },
            { role: "assistant", text: "outer answer" }] })
        const page = openSession(showOf({ record: { agent: "claude_code", turns: [
            { role: "assistant", text: "start", tool_calls: [{ name: "Task", input: "look", output: "done", subagent: outer }] }] } }))
        const turns = findChild(page, "transcriptTurns")
        tryCompare(turns, "count", 1)
        compare(textsOf(page, "subagentsValue"), ["2 (explore \u00d71, review \u00d71)"])
        // With a subagent: the prompt sits in a closed section and the output is not shown.
        compare(shown(turns, "outputSection").length, 0)
        compare(shown(turns, "promptSection").length, 1)
        compare(shown(turns, "subagentCard").length, 1)

        const openSteps = (card) => {
            const steps = findChild(card, "stepsSection")
            compare(findChild(steps, "disclosureLabel").Accessible.name, "Show 1 step")
            mouseClick(findChild(steps, "disclosureLabel"))
            waitForItemPolished(turns)
        }
        openSteps(shown(turns, "subagentCard")[0])
        tryVerify(() => shown(turns, "subagentCard").length === 2)
        compare(textsOf(turns, "turnText"), ["start", "outer step"])
        const innerCard = shown(turns, "subagentCard")[1]
        verify(Qt.colorEqual(findChild(innerCard, "subagentHeader").color, Theme.danger))
        openSteps(innerCard)
        tryVerify(() => textsOf(turns, "turnText").indexOf("inner step") >= 0)
        compare(textsOf(turns, "turnText"), ["start", "outer step", "inner step"])
        compare(textsOf(turns, "finalAnswer"), ["outer answer", "inner answer"])
        shoot(page, "subagent-two-levels")
    }

    function test_aLongTranscriptMakesOnlyTheBubblesInView() {
        const many = []
        for (let i = 0; i < 5000; ++i)
            many.push({ role: i % 2 === 0 ? "user" : "assistant", text: "Turn " + i + " of a long session." })
        const page = openSession(showOf({ record: { agent: "claude_code", turns: many } }))
        const turns = findChild(page, "transcriptTurns")
        tryCompare(turns, "count", 5000)
        for (const index of [0, 2500, 4999, 1234]) {
            turns.positionViewAtIndex(index, ListView.Beginning)
            turns.forceLayout()
            // Every bubble alive lies in the view or in the cache buffer around it: a few dozen
            // short bubbles at most. Bubbles the jump left are deleted on the next turn of the
            // event loop, so the check waits for that.
            const from = turns.contentY - turns.cacheBuffer
            const to = turns.contentY + turns.height + turns.cacheBuffer
            tryVerify(() => {
                const alive = all(turns.contentItem, "bubble", [])
                return alive.length > 0 && alive.length < 80 && alive.every((bubble) => {
                    const top = bubble.mapToItem(turns.contentItem, 0, 0).y
                    return top + bubble.height >= from && top <= to
                })
            }, 5000, "only the bubbles in view or its cache buffer are made at " + index)
        }
    }
}
