import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

// The Agent Sessions page over its real model and the window's workspace model, on a
// scripted service.
VlTestCase {
    id: testCase
    name: "Timeline"
    width: 1000
    height: 640

    WorkspaceFixture { id: service }

    Component {
        id: viewMaker
        TimelineView {}
    }

    property Item view

    readonly property string sourcesPath: "/v1/sources"
    readonly property string projectsPath: "/v1/sources/projects"
    // What the kit says, once, of an agent log whose body is no session record.
    readonly property var notARecord: /body did not decode as SessionRecord/

    // An ISO time of the local day `day` of March 2026 at `hour`:`minute`, with its offset.
    function localTime(day, hour, minute) {
        const time = new Date(2026, 2, day, hour, minute)
        const offset = -time.getTimezoneOffset()
        const pad = (n) => String(Math.floor(Math.abs(n))).padStart(2, "0")
        return time.getFullYear() + "-" + pad(time.getMonth() + 1) + "-" + pad(time.getDate()) + "T" + pad(hour) + ":"
                + pad(minute) + ":00" + (offset < 0 ? "-" : "+") + pad(offset / 60) + ":" + pad(offset % 60)
    }

    function source(id, fields) {
        return Object.assign({ id: id, kind: "agent_log", project: "alpha", path: "/r/alpha/" + id + ".jsonl",
                               created_at: localTime(2, 10, 0) }, fields || {})
    }

    function page(sources, cursor) {
        const answer = { sources: sources }
        if (cursor)
            answer.next_cursor = cursor
        return JSON.stringify(answer)
    }

    // Two sessions of 2 March (the later one second, as the server sent them), one of 1 March
    // just before midnight, one without a usable time.
    function sessionsOfTwoDays() {
        return [source("s0", { created_at: localTime(2, 10, 0) }), source("s1", { created_at: localTime(2, 11, 30) }),
                source("s2", { project: "beta", created_at: localTime(1, 23, 30) }),
                source("bare-id", { project: undefined, path: undefined, created_at: "last tuesday" })]
    }

    // The page on a fresh workspace model. `answers`: sources and projects (bodies), their
    // statuses, and heldSources (the list waits). Waits for the first page unless held.
    function showPage(answers) {
        answers = answers || {}
        const workspace = service.fresh()
        service.answer("GET", projectsPath, answers.projectsStatus || 200,
                       answers.projects === undefined ? JSON.stringify({ projects: [] }) : answers.projects)
        service.answer("GET", sourcesPath, answers.sourcesStatus || 200,
                       answers.sources === undefined ? page(sessionsOfTwoDays()) : answers.sources)
        if (answers.heldSources)
            service.hold("GET", sourcesPath)
        view = viewMaker.createObject(testCase, { workspace: workspace, width: testCase.width, height: testCase.height })
        verify(view !== null)
        if (!answers.heldSources)
            settle()
    }

    function settle() {
        tryVerify(() => view.model.load === TimelineModel.Loaded || view.model.load === TimelineModel.Failed, 5000,
                  "the list loads")
        waitForItemPolished(view)
    }

    function cleanup() {
        if (view)
            view.destroy()
        view = null
    }

    function part(name) { return findChild(view, name) }

    // The list once the page's layout has given it its height, its rows made.
    function shownList() {
        const list = part("sourceList")
        tryVerify(() => list.height > 0, 1000, "the page's layout gives the list its height")
        waitForItemPolished(list.contentItem)
        return list
    }

    // The list's lines top to bottom: {heading} or {project, place, time (shown or "")}.
    function listLines() {
        const list = shownList()
        const lines = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const line = list.contentItem.children[i]
            if (line.heading === undefined || !line.visible)
                continue
            if (line.heading) {
                lines.push({ y: line.y, heading: line.title })
                continue
            }
            const time = findChild(line, "rowTime")
            lines.push({ y: line.y, project: findChild(line, "rowProject").text, place: findChild(line, "rowPlace").text,
                         time: time.visible ? time.text : "" })
        }
        return lines.sort((a, b) => a.y - b.y).map((line) => { delete line.y; return line })
    }

    function test_loadsTheProjectsAndTheFirstPageOnceShown() {
        showPage()
        compare(service.sent("GET", projectsPath), 1)
        compare(service.lastQuery("GET", projectsPath), "kind=agent_log")
        compare(service.sent("GET", sourcesPath), 1)
        compare(service.lastQuery("GET", sourcesPath), "kind=agent_log&limit=50")
        mouseClick(part("reload"))
        settle()
        compare(service.sent("GET", sourcesPath), 2)
        compare(service.sent("GET", projectsPath), 1)
    }

    function test_listPlaceholder_data() {
        return [
            { tag: "no workspace yet", noWorkspace: true, title: "Loading synced sessions\u2026", indicator: true, retry: false,
              selectPrompt: true },
            { tag: "loading", held: true, title: "Loading synced sessions\u2026", indicator: true, retry: false,
              selectPrompt: true },
            { tag: "loaded, empty", sources: page([]), title: "No synced sessions",
              message: "Opt a repo in under Projects & Sync and its sessions land here.", indicator: false, retry: false,
              selectPrompt: true },
            // Nothing to select from a list that failed: no "Select a session" beside its error.
            { tag: "failed", sources: JSON.stringify({ error: "boom" }), status: 500, title: "Could not load sessions",
              message: "boom", indicator: false, retry: true, selectPrompt: false }
        ]
    }

    function test_listPlaceholder(row) {
        if (row.noWorkspace) {
            service.fresh()
            view = viewMaker.createObject(testCase, { width: testCase.width, height: testCase.height })
        } else {
            showPage({ sources: row.sources, sourcesStatus: row.status, heldSources: row.held === true })
        }
        const placeholder = part("listPlaceholder")
        verify(placeholder.visible)
        verify(!part("sourceList").visible)
        compare(findChild(placeholder, "title").text, row.title)
        compare(findChild(placeholder, "indicator").visible, row.indicator)
        if (row.message !== undefined)
            compare(findChild(placeholder, "message").text, row.message)
        compare(placeholder.retryable, row.retry)
        compare(part("detailPlaceholder").visible, row.selectPrompt)
        if (row.retry) {
            service.answer("GET", sourcesPath, 200, page(sessionsOfTwoDays()))
            placeholder.retry()
            settle()
            verify(part("sourceList").visible)
            verify(part("detailPlaceholder").visible)
            compare(findChild(part("detailPlaceholder"), "title").text, "Select a session")
        }
        service.release("GET", sourcesPath)
    }

    function test_reloadShowsTheLoadingPlaceholderAgain() {
        showPage()
        verify(part("sourceList").visible)
        service.hold("GET", sourcesPath)
        mouseClick(part("reload"))
        verify(!part("sourceList").visible)
        compare(findChild(part("listPlaceholder"), "title").text, "Loading synced sessions\u2026")
        service.release("GET", sourcesPath)
        settle()
        verify(part("sourceList").visible)
    }

    function test_pickerItems_data() {
        return [
            { tag: "no projects", projects: { projects: [] }, texts: ["All Projects"] },
            { tag: "the project list failed", projects: { error: "down" }, status: 500, texts: ["All Projects"] },
            { tag: "projects after a divider", projects: { projects: [{ project: "alpha", sources: 12 }, { project: "b c", sources: 1234 }] },
              texts: ["All Projects", "", "alpha  (12)", "b c  (1234)"] }
        ]
    }

    function test_pickerItems(row) {
        showPage({ projects: JSON.stringify(row.projects), projectsStatus: row.status })
        const picker = findChild(view, "projectPicker")
        compare(pickerEntries(picker), row.texts)
        compare(picker.displayText, "All Projects")
        compare(part("header").detail, "All projects")
        if (row.texts.length > 1) {
            pickEntry(picker, 2)
            settle()
            compare(picker.displayText, "b c")
            compare(part("header").detail, "b c")
            compare(service.lastQuery("GET", sourcesPath), "kind=agent_log&project=b%20c&limit=50")
            pickerEntries(picker)
            pickEntry(picker, 0)
            settle()
            compare(service.lastQuery("GET", sourcesPath), "kind=agent_log&limit=50")
            compare(part("header").detail, "All projects")
        }
        picker.popup.close()
    }

    function test_dayGroupsAndRows() {
        showPage()
        compare(JSON.stringify(listLines()), JSON.stringify([
            { heading: "Monday, March 2, 2026" },
            { project: "alpha", place: "/r/alpha/s0.jsonl", time: "10:00 AM" },
            { project: "alpha", place: "/r/alpha/s1.jsonl", time: "11:30 AM" },
            { heading: "Sunday, March 1, 2026" },
            { project: "beta", place: "/r/alpha/s2.jsonl", time: "11:30 PM" },
            // The undated group, last, under the earliest day there is.
            { heading: "Monday, January 1, 0001" },
            { project: "no project", place: "bare-id", time: "" }
        ]))
    }

    function test_footer_data() {
        return [
            { tag: "more to load", cursor: "c2", button: "Load More", enabled: true, error: "" },
            { tag: "loading more", cursor: "c2", hold: true, button: "Loading\u2026", enabled: false, error: "" },
            { tag: "a failed page", cursor: "c2", next: { status: 500, body: { error: "try later" } }, button: "Load More",
              enabled: true, error: "try later" },
            { tag: "the last page", cursor: "c2", next: { status: 200, body: { sources: [source("s9")] } }, button: "",
              enabled: false, error: "" },
            { tag: "one page only", button: "", enabled: false, error: "" }
        ]
    }

    function test_footer(row) {
        showPage({ sources: page(sessionsOfTwoDays(), row.cursor) })
        const list = shownList()
        if (row.next || row.hold) {
            if (row.next)
                service.answer("GET", sourcesPath, row.next.status, JSON.stringify(row.next.body))
            if (row.hold)
                service.hold("GET", sourcesPath)
            list.positionViewAtEnd()
            waitForItemPolished(list.contentItem)
            mouseClick(findChild(list, "loadMore"))
            compare(service.lastQuery("GET", sourcesPath), "kind=agent_log&limit=50&cursor=c2")
            if (!row.hold)
                settle()
        }
        verify(list.visible, "the list stays while a further page loads")
        list.positionViewAtEnd()
        waitForItemPolished(list.contentItem)
        const button = findChild(list, "loadMore")
        compare(button.visible, row.button !== "")
        if (row.button !== "") {
            compare(button.text, row.button)
            compare(button.enabled, row.enabled)
        }
        compare(findChild(list, "moreError").visible, row.error !== "")
        if (row.error !== "")
            compare(findChild(list, "moreError").text, row.error)
        if (row.next && row.next.status === 200)
            compare(view.model.sourceCount, 5)
        service.release("GET", sourcesPath)
    }

    function test_loadMoreKeepsThePlace() {
        const sessions = (first, count, day) => Array.from({ length: count }, (_, i) =>
            source("s" + (first + i), { created_at: localTime(day, 20 - Math.floor(i / 4), 59 - i % 4 * 10) }))
        showPage({ sources: page(sessions(0, 30, 3), "c2") })
        service.answer("GET", sourcesPath, 200, page(sessions(30, 10, 2)))
        const list = shownList()
        // The rows' heights are known only once made: go to the end until it holds.
        tryVerify(() => {
            list.positionViewAtEnd()
            list.forceLayout()
            const button = findChild(list, "loadMore")
            return button !== null && button.mapToItem(list, 0, button.height).y <= list.height
        }, 2000, "Load More in view")
        const place = list.contentY
        verify(place > 0, "the list scrolled down to its button")
        const button = findChild(list, "loadMore")
        mouseClick(button)
        compare(service.lastQuery("GET", sourcesPath), "kind=agent_log&limit=50&cursor=c2")
        tryCompare(view.model, "sourceCount", 40)
        waitForItemPolished(list.contentItem)
        fuzzyCompare(list.contentY, place, 1)
    }

    function test_choosingARowOpensIt() {
        showPage()
        service.answer("GET", "/v1/sources/s0", 200, JSON.stringify({ id: "s0", kind: "note", body: "plain" }))
        service.answer("GET", "/v1/sources/s1", 200, JSON.stringify({ id: "s1", kind: "note", body: "plain" }))
        const list = shownList()
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(view.model.selection, "s0")
        keyClick(Qt.Key_Down)
        compare(view.model.selection, "s1")
        tryVerify(() => !view.model.detailLoading)
        compare(service.sent("GET", "/v1/sources/s0"), 1)
        compare(service.sent("GET", "/v1/sources/s1"), 1)
    }

    function record(turns) {
        return JSON.stringify({ schema_version: 1, agent: "claude_code", session_id: "s-1", repo: "/home/ada/work/app",
                                branch: "main", models: ["model-large-2"], turns: turns })
    }

    // 60,000 user-perceived characters of two code points each.
    function longBody(characters) {
        return "e\u0301".repeat(characters)
    }

    function test_detailPane_data() {
        return [
            { tag: "nothing selected", shows: "placeholder", title: "Select a session",
              message: "Its redacted record, as the server keeps it." },
            { tag: "opening", select: true, hold: true, shows: "placeholder", title: "Opening\u2026" },
            { tag: "failed", select: true, status: 404, body: { error: "gone" }, shows: "placeholder",
              title: "Could not open the session", message: "gone", retry: true },
            { tag: "a record", select: true, body: { id: "s0", kind: "agent_log", project: "alpha",
                                                     body: record([{ role: "user", text: "Why?" }]) },
              shows: "record", title: "alpha", detail: "Claude Code \u00B7 main \u00B7 model-large-2 \u00B7 1 turn", turns: 1 },
            { tag: "a record without a project", select: true, body: { id: "s0", kind: "agent_log",
                                                                       body: record([{ role: "user", text: "a" }, { role: "assistant", text: "b" }]) },
              shows: "record", title: "/home/ada/work/app", detail: "Claude Code \u00B7 main \u00B7 model-large-2 \u00B7 2 turns", turns: 2 },
            { tag: "a body that is no record", select: true, body: { id: "s0", kind: "agent_log", body: "<b>not</b> a record \u05D0\u05D1 \uD83D\uDE00" },
              warns: true, shows: "body", text: "<b>not</b> a record \u05D0\u05D1 \uD83D\uDE00" },
            { tag: "another kind", select: true, body: { id: "s0", kind: "note", body: record([{ role: "user", text: "x" }]) },
              shows: "body", text: record([{ role: "user", text: "x" }]) },
            { tag: "60,000 characters", select: true, body: { id: "s0", kind: "agent_log", body: longBody(60000) },
              warns: true, shows: "body", text: longBody(60000) },
            { tag: "60,001 characters", select: true, body: { id: "s0", kind: "agent_log", body: longBody(60001) },
              warns: true, shows: "body", text: longBody(60000) + "\u2026" }
        ]
    }

    function test_detailPane(row) {
        showPage()
        if (row.warns)
            ignoreWarning(notARecord)
        if (row.body)
            service.answer("GET", "/v1/sources/s0", row.status || 200, JSON.stringify(row.body))
        if (row.hold)
            service.hold("GET", "/v1/sources/s0")
        if (row.select) {
            view.model.selection = "s0"
            if (!row.hold)
                tryVerify(() => !view.model.detailLoading)
        }
        const placeholder = findChild(view, "detailPlaceholder")
        compare(placeholder.visible, row.shows === "placeholder")
        if (row.shows === "placeholder") {
            compare(findChild(placeholder, "title").text, row.title)
            if (row.message)
                compare(findChild(placeholder, "message").text, row.message)
            compare(placeholder.retryable, row.retry === true)
            if (row.retry) {
                service.answer("GET", "/v1/sources/s0", 200, JSON.stringify({ id: "s0", kind: "note", body: "back" }))
                placeholder.retry()
                tryVerify(() => part("rawBody").visible)
                compare(service.sent("GET", "/v1/sources/s0"), 2)
            }
            service.release("GET", "/v1/sources/s0")
            return
        }
        compare(part("recordHeader").visible, row.shows === "record")
        compare(part("rawBody").visible, row.shows === "body")
        if (row.shows === "body") {
            compare(part("body").textFormat, TextEdit.PlainText)
            verify(part("body").readOnly)
            compare(part("body").text, row.text)
        } else {
            compare(part("recordHeader").title, row.title)
            compare(part("recordHeader").detail, row.detail)
            compare(part("turns").count, row.turns)
        }
    }

    function test_markupStaysText() {
        showPage({ sources: page([source("x", { project: "<b>bold</b>", path: "<a href=x>y</a>" })]) })
        service.answer("GET", "/v1/sources/x", 200, JSON.stringify({ id: "x", kind: "agent_log", body: "<b>body</b><img src=x>" }))
        ignoreWarning(notARecord)
        view.model.selection = "x"
        tryVerify(() => part("rawBody").visible)
        shownList()
        const stack = [view]
        let texts = 0
        while (stack.length > 0) {
            const item = stack.pop()
            if (item.visible && typeof item.text === "string" && item.text.indexOf("<") >= 0 && item.textFormat !== undefined) {
                verify(item.textFormat === Text.PlainText || item.textFormat === TextEdit.PlainText, item.text)
                ++texts
            }
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i])
        }
        verify(texts >= 3, "planted markup shown " + texts + " times")
    }
}
