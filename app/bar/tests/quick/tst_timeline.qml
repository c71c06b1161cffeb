import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "Timeline"
    width: 1000
    height: 640

    // Stands in for the page's model: the state it publishes, and the calls made.
    Component {
        id: modelMaker
        QtObject {
            id: stand
            property var projects: []
            property string project: ""
            property string subtitle: project === "" ? "All projects" : project
            property int load: TimelineModel.Idle
            property string loadError
            property string moreError
            property bool hasMore: false
            property int sourceCount: 0
            property var dayGroups: []
            property GroupLines dayLines: GroupLines { groups: stand.dayGroups }
            property string selection
            property bool detailLoading: false
            property string detailError
            property bool hasDetail: false
            property bool hasRecord: false
            property string headerTitle
            property string headerDetail
            property var record: null
            property string body
            property var calls: []

            function start() { calls = calls.concat(["start"]) }
            function reload() { calls = calls.concat(["reload"]) }
            function loadMore() { calls = calls.concat(["loadMore"]) }
            function openSelected() { calls = calls.concat(["openSelected"]) }
            function webURL() { return "https://brain.test/wiki.html?view=sessions" }
        }
    }
    Component { id: viewMaker; TimelineView {} }

    property QtObject model
    property Item view

    function initEach() {
        model = createTemporaryObject(modelMaker, testCase)
        view = viewMaker.createObject(testCase, { model: model, width: testCase.width, height: testCase.height })
    }

    // The page goes before its model: its bindings never see the model gone.
    function cleanup() {
        if (view)
            view.destroy()
        view = null
    }

    function part(name) { return findChild(view, name) }

    function sources(n) {
        const items = []
        for (let i = 0; i < n; ++i)
            items.push({ id: "s" + i, project: "alpha", place: "/r/alpha/" + i + ".jsonl", time: "10:0" + i })
        return items
    }

    function test_startsOnceShown() {
        compare(model.calls, ["start"])
    }

    function test_listPlaceholder_data() {
        return [
            { tag: "idle", load: TimelineModel.Idle, title: "Loading synced sessions\u2026", indicator: true, retry: false },
            { tag: "loading", load: TimelineModel.Loading, title: "Loading synced sessions\u2026", indicator: true, retry: false },
            { tag: "loaded, empty", load: TimelineModel.Loaded, title: "No synced sessions",
              message: "Opt a repo in under Projects & Sync and its sessions land here.", indicator: false, retry: false },
            { tag: "failed", load: TimelineModel.Failed, title: "Could not load sessions", message: "boom",
              indicator: false, retry: true }
        ]
    }

    function test_listPlaceholder(row) {
        model.load = row.load
        model.loadError = "boom"
        const placeholder = part("listPlaceholder")
        verify(placeholder.visible)
        verify(!part("sourceList").visible)
        compare(findChild(placeholder, "title").text, row.title)
        compare(findChild(placeholder, "indicator").visible, row.indicator)
        if (row.message !== undefined)
            compare(findChild(placeholder, "message").text, row.message)
        compare(placeholder.retryable, row.retry)
        if (row.retry) {
            placeholder.retry()
            compare(model.calls, ["start", "reload"])
        }
    }

    function test_pickerItems_data() {
        return [
            { tag: "no projects", projects: [], texts: ["All Projects"] },
            { tag: "projects after a divider", projects: [{ value: "alpha", text: "alpha  (12)" }, { value: "b c", text: "b c  (1234)" }],
              texts: ["All Projects", "", "alpha  (12)", "b c  (1234)"] }
        ]
    }

    function test_pickerItems(row) {
        model.projects = row.projects
        const picker = part("projectPicker")
        const menu = findChild(picker, "projectMenu")
        mouseClick(picker)
        tryVerify(() => menu.opened)
        const texts = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item.visible)
                texts.push(item.text === undefined ? "" : item.text)
        }
        compare(texts, row.texts)
        compare(picker.text, "All Projects")
        compare(part("header").detail, "All projects")
        if (row.projects.length > 0) {
            menu.itemAt(3).triggered()
            compare(model.project, "b c")
            compare(picker.text, "b c")
            compare(part("header").detail, "b c")
            menu.itemAt(0).triggered()
            compare(model.project, "")
        }
        menu.close()
    }

    function test_rowsAndFooter_data() {
        return [
            { tag: "more to load", hasMore: true, load: TimelineModel.Loaded, button: "Load More", enabled: true, error: "" },
            { tag: "loading more", hasMore: true, load: TimelineModel.Loading, button: "Loading\u2026", enabled: false, error: "" },
            { tag: "a failed page", hasMore: true, load: TimelineModel.Loaded, button: "Load More", enabled: true, error: "try later" },
            { tag: "the last page", hasMore: false, load: TimelineModel.Loaded, button: "", enabled: false, error: "" }
        ]
    }

    function test_rowsAndFooter(row) {
        const items = sources(2).concat([{ id: "bare-id", project: "no project", place: "bare-id", time: "" }])
        model.dayGroups = [{ id: "2026-03-02", title: "Monday, March 2, 2026", items: items.slice(0, 2) },
                           { id: "0001-01-01", title: "Monday, January 1, 1", items: items.slice(2) }]
        model.sourceCount = items.length
        model.hasMore = row.hasMore
        model.load = row.load
        model.moreError = row.error
        const list = part("sourceList")
        verify(list.visible)
        verify(!part("listPlaceholder").visible)
        tryVerify(() => list.height > 0, 1000, "the page's layout gives the list its height")
        list.positionViewAtEnd()
        waitForItemPolished(list.contentItem)
        const button = findChild(list, "loadMore")
        verify(button !== null)
        compare(button.visible, row.hasMore)
        if (row.hasMore) {
            compare(button.text, row.button)
            compare(button.enabled, row.enabled)
        }
        compare(findChild(list, "moreError").visible, row.error !== "")
        const projects = []
        const places = []
        const times = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const line = list.contentItem.children[i]
            const project = findChild(line, "rowProject")
            if (project === null)
                continue
            projects.push(project.text)
            places.push(findChild(line, "rowPlace").text)
            times.push(findChild(line, "rowTime").visible)
            compare(project.textFormat, Text.PlainText)
        }
        compare(projects, ["alpha", "alpha", "no project"])
        compare(places, ["/r/alpha/0.jsonl", "/r/alpha/1.jsonl", "bare-id"])
        compare(times, [true, true, false])
        if (row.hasMore && row.enabled) {
            mouseClick(button)
            compare(model.calls, ["start", "loadMore"])
        }
    }

    function test_choosingARowWritesTheSelection() {
        model.dayGroups = [{ id: "2026-03-02", title: "Monday", items: sources(2) }]
        model.sourceCount = 2
        model.load = TimelineModel.Loaded
        const list = part("sourceList")
        waitForItemPolished(list.contentItem)
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(model.selection, "s0")
        keyClick(Qt.Key_Down)
        compare(model.selection, "s1")
    }

    function test_detailPane_data() {
        return [
            { tag: "nothing selected", selection: "", shows: "placeholder", title: "Select a session",
              message: "Its redacted record, as the server keeps it." },
            { tag: "opening", selection: "s0", loading: true, shows: "placeholder", title: "Opening\u2026" },
            { tag: "failed", selection: "s0", error: "gone", shows: "placeholder", title: "Could not open the session",
              message: "gone", retry: true },
            { tag: "a record", selection: "s0", detail: true, record: true, shows: "record" },
            { tag: "a body that is no record", selection: "s0", detail: true, record: false, shows: "body" }
        ]
    }

    function test_detailPane(row) {
        model.selection = row.selection
        model.detailLoading = row.loading === true
        model.detailError = row.error || ""
        model.hasDetail = row.detail === true
        model.hasRecord = row.record === true
        model.headerTitle = "<b>alpha</b>"
        model.headerDetail = "Claude Code \u00B7 main \u00B7 1 turn"
        model.body = "<b>not</b> a record \u05D0\u05D1 \uD83D\uDE00"
        const placeholder = findChild(view, "detailPlaceholder")
        compare(placeholder.visible, row.shows === "placeholder")
        if (row.shows === "placeholder") {
            compare(findChild(placeholder, "title").text, row.title)
            if (row.message)
                compare(findChild(placeholder, "message").text, row.message)
            compare(placeholder.retryable, row.retry === true)
            if (row.retry) {
                placeholder.retry()
                compare(model.calls, ["start", "openSelected"])
            }
            return
        }
        compare(part("recordHeader").visible, row.shows === "record")
        compare(part("rawBody").visible, row.shows === "body")
        if (row.shows === "body") {
            compare(part("body").textFormat, TextEdit.PlainText)
            compare(part("body").text, model.body)
            verify(part("body").readOnly)
        } else {
            compare(part("recordHeader").title, "<b>alpha</b>")
            compare(part("recordHeader").detail, "Claude Code \u00B7 main \u00B7 1 turn")
        }
    }

    function test_markupStaysText() {
        model.dayGroups = [{ id: "d", title: "<i>day</i>", items: [{ id: "x", project: "<b>bold</b>", place: "<a href=x>y</a>", time: "" }] }]
        model.sourceCount = 1
        model.load = TimelineModel.Loaded
        model.selection = "x"
        model.hasDetail = true
        model.body = "<b>body</b>"
        waitForItemPolished(part("sourceList").contentItem)
        const stack = [view]
        let texts = 0
        while (stack.length > 0) {
            const item = stack.pop()
            if (item.text !== undefined && typeof item.text === "string" && item.text.indexOf("<") >= 0
                    && item.textFormat !== undefined) {
                verify(item.textFormat === Text.PlainText || item.textFormat === TextEdit.PlainText, item.text)
                ++texts
            }
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i])
        }
        verify(texts >= 3, "planted markup shown " + texts + " times")
    }
}
