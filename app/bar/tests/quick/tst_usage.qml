import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

// The Usage page over its real model and the window's workspace model, on a scripted service.
VlTestCase {
    id: testCase
    name: "Usage"
    width: 1000
    height: 900

    WorkspaceFixture { id: service }

    Component {
        id: viewMaker
        UsageView {}
    }

    property Item view

    readonly property string usagePath: "/v1/usage/daily"
    readonly property string budgetsPath: "/v1/settings/budgets"
    readonly property var limitSettings: ({
        coding_agents: { daily_tokens: { value: 2000000, source: "workspace" }, monthly_tokens: { value: 50000000 },
                         batch: { value: 5, source: "team" }, job_tokens: { value: 200000 }, paused: { value: true } },
        ask: { context_chars: { value: 120000 }, max_output_tokens: { value: 4000 } },
        spend: { monthly_cents: { value: 25000, source: "workspace" } }
    })

    // A usage answer: `fields` over one ordinary day.
    function usageAnswer(fields) {
        return JSON.stringify(Object.assign({ workspace_id: "w-42", days: [{ day: "2026-03-01", model_requests: 3 }] },
                                            fields || {}))
    }

    // The page on a fresh workspace model. `answers`: usage and budgets (bodies; by default
    // one ordinary day and an empty limits answer), usageStatus, budgetsStatus, and held (the
    // usage route waits). Waits for the first load to end unless held.
    function showPage(answers) {
        answers = answers || {}
        const workspace = service.fresh()
        service.answer("GET", usagePath, answers.usageStatus || 200, answers.usage === undefined ? usageAnswer() : answers.usage)
        service.answer("GET", budgetsPath, answers.budgetsStatus || 200,
                       answers.budgets === undefined ? JSON.stringify({ settings: {} }) : answers.budgets)
        if (answers.held)
            service.hold("GET", usagePath)
        view = viewMaker.createObject(testCase, { workspace: workspace, width: testCase.width, height: testCase.height })
        verify(view !== null)
        if (!answers.held)
            settle()
    }

    function settle() {
        tryVerify(() => !view.model.loading, 5000, "the load ends")
        waitForItemPolished(view)
    }

    // The page goes before its model's workspace: its bindings never see that model gone.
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

    function placeholderShows(title) {
        const placeholder = part("placeholder")
        return placeholder.visible && !part("numbers").visible && findChild(placeholder, "title").text === title
    }

    // `n` days in a row from 2026-01-01, the counts growing with the day.
    function daysInARow(n) {
        const days = []
        for (let i = 0; i < n; ++i) {
            const day = new Date(Date.UTC(2026, 0, 1 + i)).toISOString().slice(0, 10)
            days.push({ day: day, model_requests: i, prompt_tokens: 10 * i, completion_tokens: i })
        }
        return days
    }

    function test_loadsOnceShownThenPerRangeAndReload() {
        showPage()
        compare(service.sent("GET", usagePath), 1)
        compare(service.lastQuery("GET", usagePath), "days=14")
        compare(service.sent("GET", budgetsPath), 1)
        compare(part("range14").checked, true)
        compare(part("subtitle").text, "Workspace w-42")
        mouseClick(part("range7"))
        settle()
        compare(part("range7").checked, true)
        compare(service.sent("GET", usagePath), 2)
        compare(service.lastQuery("GET", usagePath), "days=7")
        mouseClick(part("reload"))
        settle()
        compare(service.sent("GET", usagePath), 3)
        compare(service.lastQuery("GET", usagePath), "days=7")
        compare(service.sent("GET", budgetsPath), 3)
    }

    function test_placeholders_data() {
        return [
            { tag: "first load", held: true, title: "Loading usage\u2026", indicator: true, retry: false },
            { tag: "refused", status: 403, body: { error: "Admins only." }, title: "Usage is for workspace admins",
              message: "Admins only. Ask a workspace owner, or sign in with a full-access account (scoped tokens are never admin).",
              indicator: false, retry: false },
            { tag: "failed", status: 500, body: { error: "boom" }, title: "Could not load usage", message: "boom",
              indicator: false, retry: true },
            { tag: "a body that is not JSON", status: 200, body: "<html>", title: "Could not load usage",
              indicator: false, retry: true, warns: /did not decode/ }
        ]
    }

    function test_placeholders(row) {
        if (row.warns)
            ignoreWarning(row.warns)
        showPage({ held: row.held === true, usageStatus: row.status,
                   usage: row.body === undefined ? undefined : typeof row.body === "string" ? row.body : JSON.stringify(row.body) })
        const placeholder = part("placeholder")
        verify(placeholderShows(row.title), findChild(placeholder, "title").text)
        compare(findChild(placeholder, "indicator").visible, row.indicator)
        if (row.message)
            compare(findChild(placeholder, "message").text, row.message)
        compare(placeholder.retryable, row.retry)
        compare(part("subtitle").text, "")
        if (row.retry) {
            service.answer("GET", usagePath, 200, usageAnswer())
            placeholder.retry()
            settle()
            compare(service.sent("GET", usagePath), 2)
            verify(part("numbers").visible)
        }
        service.release("GET", usagePath)
    }

    function test_tiles_data() {
        return [
            { tag: "totals without cost", totals: { model_requests: 12345, prompt_tokens: 1234567, completion_tokens: 950 },
              values: ["12,345", "1.2M", "950", "0", "\u2014"] },
            { tag: "no totals", values: ["0", "0", "0", "0", "\u2014"] },
            { tag: "a cost to four places", totals: { emails_sent: 1200, model_usd_micros: 31234567 },
              values: ["0", "0", "0", "1,200", "$31.2346"] },
            { tag: "a round cost keeps two places", totals: { model_usd_micros: 5000000 },
              values: ["0", "0", "0", "0", "$5.00"] }
        ]
    }

    function test_tiles(row) {
        showPage({ usage: usageAnswer(row.totals ? { totals: row.totals } : {}) })
        compare(all(part("tiles"), "tileValue").map((t) => t.text), row.values)
        verify(!part("refreshWarning").visible)
    }

    function test_aFailedRefreshKeepsTheNumbersUnderAWarning() {
        showPage({ usage: usageAnswer({ totals: { model_requests: 7 } }) })
        service.answer("GET", usagePath, 500, JSON.stringify({ error: "boom" }))
        mouseClick(part("reload"))
        settle()
        verify(part("numbers").visible)
        verify(part("refreshWarning").visible)
        compare(part("refreshWarning").text, "Could not refresh: boom. Showing the last numbers loaded.")
        compare(all(part("tiles"), "tileValue")[0].text, "7")
        // The next good answer clears it.
        service.answer("GET", usagePath, 200, usageAnswer({ totals: { model_requests: 8 } }))
        mouseClick(part("reload"))
        settle()
        verify(!part("refreshWarning").visible)
        compare(all(part("tiles"), "tileValue")[0].text, "8")
    }

    function test_budget_data() {
        return [
            { tag: "no spend", fields: {}, has: false },
            { tag: "spend only", fields: { month_to_date_usd_micros: 12340000 }, has: true, bar: false,
              line: "$12.34 spent", tagText: "Within budget" },
            { tag: "within budget", fields: { month_to_date_usd_micros: 25000000, budget_cents: 10000 }, has: true,
              bar: true, fraction: 0.25, line: "$25.00 spent of $100.00 budget", tagText: "Within budget" },
            { tag: "over budget", fields: { month_to_date_usd_micros: 150000000, budget_cents: 10000, status: "over" },
              has: true, bar: true, fraction: 1, over: true, line: "$150.00 spent of $100.00 budget", tagText: "Over budget" },
            { tag: "above the budget, another status", fields: { month_to_date_usd_micros: 150000000, budget_cents: 10000, status: "warn" },
              has: true, bar: true, fraction: 1, line: "$150.00 spent of $100.00 budget", tagText: "Within budget" },
            { tag: "a budget of zero", fields: { month_to_date_usd_micros: 1000000, budget_cents: 0 }, has: true, bar: false,
              line: "$1.00 spent of $0.00 budget", tagText: "Within budget" }
        ]
    }

    function test_budget(row) {
        showPage({ usage: usageAnswer(row.fields) })
        compare(part("budgetCard").visible, row.has)
        if (!row.has)
            return
        compare(part("budgetLine").text, row.line)
        compare(part("budgetTag").text, row.tagText)
        compare(part("budgetBar").visible, row.bar)
        if (!row.bar)
            return
        fuzzyCompare(part("budgetFill").width, part("budgetBar").width * row.fraction, 0.5)
        compare(part("budgetFill").color, row.over ? Theme.danger : Theme.accent)
    }

    function test_limits_data() {
        return [
            { tag: "a failed budget call", status: 500, body: { error: "down" }, has: false },
            { tag: "every row, the paused tag", body: { settings: limitSettings,
                                                        usage: { compile_tokens_today: 1234567, compile_tokens_month: 31000000 } },
              has: true, paused: true,
              labels: ["Compile tokens today", "Compile tokens this month", "Sessions per run", "Per-session cap (tokens)",
                       "Ask context (characters)", "Ask answer length (tokens)", "Monthly spend limit"],
              values: ["1.2M of 2M", "31M of 50M", "5", "200K", "120K", "4K", "$250.00"],
              tags: ["workspace", "default", "default", "default", "default", "default", "workspace"] },
            { tag: "no usage block, unusable entries", body: { settings: {
                  coding_agents: { daily_tokens: { value: 2000000 }, batch: { value: true }, paused: { value: false } },
                  ask: { context_chars: { value: "many" } }, spend: { monthly_cents: { value: 12.5 } } } },
              has: true, paused: false, labels: ["Compile tokens today", "Monthly spend limit"], values: ["0 of 2M", "$0.00"],
              tags: ["default", "default"] },
            // The card stands whenever the budget answer came, rows or none: its footnote says where limits are set.
            { tag: "no rows", body: { settings: {} }, has: true, paused: false, labels: [], values: [], tags: [] },
            { tag: "no rows, paused", body: { settings: { coding_agents: { paused: { value: true } } } }, has: true,
              paused: true, labels: [], values: [], tags: [] }
        ]
    }

    function test_limits(row) {
        showPage({ budgets: JSON.stringify(row.body), budgetsStatus: row.status })
        verify(part("numbers").visible)
        verify(!part("refreshWarning").visible, "a failed budget call is silent")
        compare(part("limitsCard").visible, row.has)
        if (!row.has)
            return
        compare(part("pausedTag").visible, row.paused)
        const rows = all(part("limitsCard"), "limitRow")
        compare(rows.map((r) => findChild(r, "limitLabel").text), row.labels)
        compare(rows.map((r) => findChild(r, "limitValue").text), row.values)
        compare(rows.map((r) => findChild(r, "limitTag").text), row.tags)
    }

    function test_aFailedBudgetCallAfterAGoodOneRemovesTheCard() {
        showPage({ budgets: JSON.stringify({ settings: limitSettings }) })
        verify(part("limitsCard").visible)
        service.answer("GET", budgetsPath, 500, JSON.stringify({ error: "down" }))
        mouseClick(part("reload"))
        settle()
        verify(!part("limitsCard").visible)
        verify(!part("refreshWarning").visible)
        verify(part("numbers").visible)
    }

    function test_bars_data() {
        return [
            { tag: "no days", days: [], bars: 0, slots: 0, empty: [true, true], said: false },
            { tag: "days of zeros", days: [{ day: "2026-03-01" }, { day: "2026-03-02", model_requests: 0 }], bars: 0,
              slots: 2, empty: [true, true], said: true },
            { tag: "14 days", days: daysInARow(14), bars: 14, slots: 14, empty: [false, false] },
            { tag: "365 days", days: daysInARow(365), bars: 365, slots: 365, empty: [false, false] },
            { tag: "a gap and a day that does not parse",
              days: [{ day: "2026-03-01", model_requests: 4 }, { day: "2026-03-04", model_requests: 2 }, { day: "soon", model_requests: 9 }],
              bars: 2, slots: 4, empty: [false, true] }
        ]
    }

    function test_bars(row) {
        showPage({ usage: usageAnswer({ days: row.days }) })
        compare(view.model.chartSlots, row.slots)
        const cards = all(part("numbers"), "chartCard")
        compare(cards.length, 2)
        for (let i = 0; i < cards.length; ++i) {
            const card = cards[i]
            // A chart with nothing to show draws no axes to stand on; days of zeros say so, no days at all stay blank.
            const empty = row.empty[i]
            compare(findChild(card, "emptyNote").visible, empty && row.said !== false)
            compare(findChild(card, "emptyNote").text, "No usage in this range")
            if (empty) {
                compare(all(card, "valueLabel").length, 0)
                compare(all(card, "lower").length, 0)
                continue
            }
            verify(all(card, "valueLabel").length > 0)
            const lowers = all(card, "lower")
            compare(lowers.length, row.bars)
            // Each bar sits in its own slot, inside the plot, left to right in day order.
            const area = findChild(card, "plotArea")
            let last = -1
            for (const bar of lowers) {
                verify(bar.parent.x >= area.axisWidth - 0.01)
                verify(bar.parent.x + bar.parent.width <= area.width + 0.01)
                verify(bar.parent.x > last)
                last = bar.parent.x
            }
            // The top mark's label stays below the legend, inside the plot.
            for (const label of all(card, "valueLabel"))
                verify(label.mapToItem(area, 0, 0).y >= -0.01, label.text)
        }
        compare(findChild(cards[1], "legend").visible, !row.empty[1])
        compare(findChild(cards[0], "legend").visible, false)
    }

    function test_aRefusalAfterNumbersReplacesThePageThenReloadShowsLoading() {
        showPage()
        verify(part("numbers").visible)
        service.answer("GET", usagePath, 403, JSON.stringify({ error: "Not an admin." }))
        mouseClick(part("reload"))
        settle()
        verify(placeholderShows("Usage is for workspace admins"))
        compare(part("subtitle").text, "")
        service.answer("GET", usagePath, 200, usageAnswer())
        service.hold("GET", usagePath)
        view.model.reload()
        verify(placeholderShows("Loading usage\u2026"))
        service.release("GET", usagePath)
        settle()
        verify(part("numbers").visible)
    }
}
