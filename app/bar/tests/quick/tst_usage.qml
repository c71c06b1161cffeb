import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "Usage"
    width: 1000
    height: 900

    // Stands in for the page's model: what it publishes, already formatted, and the calls made.
    Component {
        id: modelMaker
        QtObject {
            property int days: 14
            property bool loading: false
            property string content: "numbers"
            property string errorMessage
            property string subtitle
            property string refreshWarning
            property var tiles: [{ title: "Model requests", value: "12,345" }, { title: "Prompt tokens", value: "1.2M" },
                                 { title: "Completion tokens", value: "950" }, { title: "Emails sent", value: "0" },
                                 { title: "Model cost", value: "\u2014" }]
            property bool hasBudget: false
            property bool overBudget: false
            property real budgetFraction: -1
            property string budgetLine
            property bool hasLimits: false
            property bool compilingPaused: false
            property var limitRows: []
            property int chartSlots: 0
            property var bars: []
            property var requestTicks: [0, 1]
            property var tokenTicks: [0, 1]
            property var dayTicks: []
            property var calls: []

            function start() { calls = calls.concat(["start"]) }
            function reload() { calls = calls.concat(["reload"]) }
        }
    }
    Component { id: viewMaker; UsageView {} }

    property QtObject model
    property Item view

    function makeView() {
        view = viewMaker.createObject(testCase, { model: model, width: testCase.width, height: testCase.height })
    }

    function initEach() {
        model = createTemporaryObject(modelMaker, testCase)
        makeView()
    }

    // The page goes before its model: its bindings never see the model gone.
    function cleanup() {
        if (view)
            view.destroy()
        view = null
    }

    function part(name) { return findChild(view, name) }

    function all(item, name, found) {
        found = found || []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            all(child, name, found)
        }
        return found
    }

    function daysOf(n) {
        const bars = []
        for (let i = 0; i < n; ++i)
            bars.push({ day: "d" + i, slot: i, requests: i, prompt: 10 * i, completion: i })
        return bars
    }

    function test_startsOnceShown() {
        compare(model.calls, ["start"])
        compare(part("range14").checked, true)
        mouseClick(part("range7"))
        compare(model.days, 7)
        mouseClick(part("reload"))
        compare(model.calls, ["start", "reload"])
    }

    function test_placeholders_data() {
        return [
            { tag: "first load", content: "loading", title: "Loading usage\u2026", indicator: true, retry: false },
            { tag: "refused", content: "forbidden", title: "Usage is for workspace admins",
              message: "Admins only. Ask a workspace owner, or sign in with a full-access account (scoped tokens are never admin).",
              indicator: false, retry: false },
            { tag: "failed", content: "failed", title: "Could not load usage", message: "boom", indicator: false, retry: true }
        ]
    }

    function test_placeholders(row) {
        model.content = row.content
        model.errorMessage = row.message || ""
        const placeholder = part("placeholder")
        verify(placeholder.visible)
        verify(!part("numbers").visible)
        compare(findChild(placeholder, "title").text, row.title)
        compare(findChild(placeholder, "indicator").visible, row.indicator)
        if (row.message)
            compare(findChild(placeholder, "message").text, row.message)
        compare(placeholder.retryable, row.retry)
        if (row.retry) {
            placeholder.retry()
            compare(model.calls, ["start", "reload"])
        }
    }

    function test_tilesInOrder() {
        compare(all(part("tiles"), "tileValue").map((t) => t.text), ["12,345", "1.2M", "950", "0", "\u2014"])
        verify(!part("refreshWarning").visible)
        model.refreshWarning = "Could not refresh: boom. Showing the last numbers loaded."
        verify(part("refreshWarning").visible)
    }

    function test_budget_data() {
        return [
            { tag: "no spend", has: false },
            { tag: "spend only", has: true, fraction: -1, line: "$12.34 spent", tagText: "Within budget" },
            { tag: "within budget", has: true, fraction: 0.25, line: "$25.00 spent of $100.00 budget", tagText: "Within budget" },
            { tag: "over budget", has: true, over: true, fraction: 1, line: "$150.00 spent of $100.00 budget", tagText: "Over budget" }
        ]
    }

    function test_budget(row) {
        model.hasBudget = row.has
        model.overBudget = row.over === true
        model.budgetFraction = row.fraction === undefined ? -1 : row.fraction
        model.budgetLine = row.line || ""
        compare(part("budgetCard").visible, row.has)
        if (!row.has)
            return
        compare(part("budgetLine").text, row.line)
        compare(part("budgetTag").text, row.tagText)
        compare(part("budgetBar").visible, row.fraction >= 0)
        if (row.fraction >= 0)
            compare(part("budgetFill").color, row.over ? Theme.danger : Theme.accent)
    }

    function test_limits_data() {
        return [
            { tag: "no answer", has: false, rows: [] },
            { tag: "rows and the paused tag", has: true, paused: true,
              rows: [{ label: "Compile tokens today", value: "1.2M of 2M", tag: "workspace" },
                     { label: "Monthly spend limit", value: "$0.00", tag: "default" }] },
            { tag: "no rows", has: true, paused: false, rows: [] }
        ]
    }

    function test_limits(row) {
        model.hasLimits = row.has
        model.compilingPaused = row.paused === true
        model.limitRows = row.rows
        compare(part("limitsCard").visible, row.has)
        if (!row.has)
            return
        compare(part("pausedTag").visible, row.paused)
        compare(all(part("limitsCard"), "limitValue").map((v) => v.text), row.rows.map((r) => r.value))
    }

    function test_bars_data() {
        return [{ tag: "no days", days: 0 }, { tag: "14 days", days: 14 }, { tag: "365 days", days: 365 }]
    }

    function test_bars(row) {
        model.bars = daysOf(row.days)
        model.chartSlots = row.days
        model.requestTicks = [0, 200, 400]
        model.tokenTicks = [0, 2000, 4000]
        model.dayTicks = row.days > 0 ? [{ slot: 0, label: "Jan 1" }] : []
        const cards = all(part("numbers"), "chartCard")
        compare(cards.length, 2)
        for (const card of cards) {
            const lowers = all(card, "lower")
            compare(lowers.length, row.days)
            // Each bar sits in its own slot, inside the plot.
            const area = findChild(card, "plotArea")
            for (const bar of lowers) {
                verify(bar.parent.x >= area.axisWidth - 0.01)
                verify(bar.parent.x + bar.parent.width <= area.width + 0.01)
            }
        }
        compare(findChild(cards[1], "legend").visible, true)
        compare(findChild(cards[0], "legend").visible, false)
    }

}
