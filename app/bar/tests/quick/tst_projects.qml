import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar

// The Projects & Sync page over stand-ins of the sync controller, the sessions model, the
// workspace model and the kit's ProjectsPage, each recording the calls made.
VlTestCase {
    id: testCase
    name: "Projects"
    width: 900
    height: 1600

    QtObject {
        id: barStub
        property bool paused: false
        property bool liveSync: true
        property bool autoSync: false
        property bool notifications: true
        property var held: []
        property string projectsError
        property var calls: []
        function addProject() { calls = calls.concat(["add"]) }
    }

    QtObject {
        id: sessionsStub
        property int load: SessionsModel.Loaded
        property var calls: []
        function reload() { calls = calls.concat(["reload"]) }
    }

    QtObject {
        id: accountsStub
        property var workspaces: [{ id: "w1", name: "Acme" }, { id: "w2", name: "R&D" }]
        property var calls: []
        function startSignIn() { calls = calls.concat(["signIn"]) }
    }

    QtObject {
        id: pageStub
        property var repos: []
        property string liveSyncNote: "Watching ~/.claude/projects. 2 session(s) waiting to go quiet."
        property var calls: []
        function setOptedIn(path, on) { calls = calls.concat(["optIn " + path + " " + on]) }
        function setWorkspace(path, value) { calls = calls.concat(["workspace " + path + " " + value]) }
        function pin(path, folder, workspace) { calls = calls.concat(["pin " + path + " " + folder + " " + workspace]) }
    }

    Component {
        id: viewComponent
        ProjectsView {
            anchors.fill: parent
            workspace: accountsStub
            bar: barStub
            model: sessionsStub
            page: pageStub
        }
    }

    readonly property var choices: [{ text: "Automatic", value: "auto" }, { text: "Default", value: "default" },
                                    { text: "Acme", value: "w1" }, { text: "R&D", value: "w2" }]

    function repo(path, fields) {
        const entry = { path: path, name: path.split("/").pop(), displayPath: path, sessionCount: "1 session",
                        optedIn: false, hasProject: false }
        for (const key in fields)
            entry[key] = fields[key]
        return entry
    }

    function makeView() {
        const view = createTemporaryObject(viewComponent, testCase)
        waitForRendering(view)
        return view
    }

    function all(item, name, into) {
        if (item.objectName === name)
            into.push(item)
        for (let i = 0; i < item.children.length; ++i)
            all(item.children[i], name, into)
        return into
    }

    function shown(item, name) { return all(item, name, []).filter((found) => found.visible) }

    function textsOf(item, name) { return shown(item, name).map((found) => found.text) }

    function initEach() {
        barStub.paused = false
        barStub.liveSync = true
        barStub.autoSync = false
        barStub.notifications = true
        barStub.held = []
        barStub.projectsError = ""
        barStub.calls = []
        sessionsStub.load = SessionsModel.Loaded
        sessionsStub.calls = []
        accountsStub.calls = []
        pageStub.repos = []
        pageStub.calls = []
    }

    function test_showingThePageLoadsOnlyTheFirstTime_data() {
        return [
            { tag: "idle", load: SessionsModel.Idle, calls: ["reload"] },
            { tag: "loading", load: SessionsModel.Loading, calls: [] },
            { tag: "loaded", load: SessionsModel.Loaded, calls: [] },
            { tag: "failed", load: SessionsModel.Failed, calls: [] }
        ]
    }

    function test_showingThePageLoadsOnlyTheFirstTime(row) {
        sessionsStub.load = row.load
        makeView()
        compare(sessionsStub.calls, row.calls)
    }

    function test_placeholderRow_data() {
        const reading = "Reading local sessions\u2026"
        const none = "No repositories yet. Agent sessions on this computer will list their repos here."
        return [
            { tag: "idle, none", load: SessionsModel.Idle, repos: 0, text: none, busy: false },
            { tag: "loading, none", load: SessionsModel.Loading, repos: 0, text: reading, busy: true },
            { tag: "loaded, none", load: SessionsModel.Loaded, repos: 0, text: none, busy: false },
            { tag: "failed, none", load: SessionsModel.Failed, repos: 0, text: none, busy: false },
            { tag: "loading again, some", load: SessionsModel.Loading, repos: 2, text: null, busy: false },
            { tag: "failed, some kept", load: SessionsModel.Failed, repos: 1, text: null, busy: false }
        ]
    }

    function test_placeholderRow(row) {
        sessionsStub.load = row.load
        const repos = []
        for (let i = 0; i < row.repos; ++i)
            repos.push(repo("/src/r" + i, {}))
        pageStub.repos = repos
        const view = makeView()
        const placeholder = findChild(view, "reposPlaceholder")
        compare(placeholder.visible, row.text !== null)
        if (row.text !== null)
            compare(findChild(placeholder, "reposPlaceholderText").text, row.text)
        compare(shown(view, "repoRow").length, row.repos)
    }

    function test_syncSwitchesWriteTheirFlag_data() {
        return [
            { tag: "paused", row: "pausedRow", flag: "paused", note: "Stops live and scheduled sync. Sync Now still works." },
            { tag: "live", row: "liveSyncRow", flag: "liveSync", note: "Watching ~/.claude/projects. 2 session(s) waiting to go quiet." },
            { tag: "every 15 minutes", row: "autoSyncRow", flag: "autoSync", note: null },
            { tag: "notifications", row: "notificationsRow", flag: "notifications",
              note: "On upload and on error, at most one every few minutes." }
        ]
    }

    function test_syncSwitchesWriteTheirFlag(row) {
        const view = makeView()
        const toggle = findChild(view, row.row)
        compare(toggle.note === undefined ? null : toggle.note, row.note)
        const before = barStub[row.flag]
        mouseClick(findChild(toggle, "switch"))
        compare(barStub[row.flag], !before)
        compare(findChild(toggle, "switch").checked, !before)
    }

    function test_repositoryRow_data() {
        return [
            { tag: "not opted in", fields: { optedIn: false }, icon: "folder", block: false, click: "optIn /src/app true" },
            { tag: "opted in through a folder above", fields: { optedIn: true }, icon: "folder-fill", block: false,
              click: "optIn /src/app false" },
            { tag: "opted in, own project", icon: "folder-fill", block: true, click: "optIn /src/app false",
              fields: { optedIn: true, hasProject: true, choices: testCase.choices, chosenIndex: 0,
                        hint: ["No route matches: sessions go to the default workspace."], nested: [] } }
        ]
    }

    function test_repositoryRow(row) {
        pageStub.repos = [repo("/src/app", row.fields)]
        const view = makeView()
        const rowItem = shown(view, "repoRow")[0]
        compare(findChild(rowItem, "repoIcon").name, row.icon)
        compare(findChild(rowItem, "repoCount").text, "1 session")
        compare(findChild(rowItem, "workspaceBlock").visible, row.block)
        const toggle = findChild(rowItem, "repoSwitch")
        mouseClick(toggle)
        compare(pageStub.calls, [row.click])
        // The switch keeps what the sessions model says until it publishes again.
        compare(toggle.checked, row.fields.optedIn)
    }

    function test_pickerShowsTheChoiceAndPassesTheValueOn() {
        const withOwn = testCase.choices.concat([{ text: "gone (not signed in)", value: "gone" }])
        pageStub.repos = [repo("/src/app", { optedIn: true, hasProject: true, choices: withOwn, chosenIndex: 4, hint: [],
                                         nested: [] })]
        const view = makeView()
        const picker = findChild(view, "workspacePicker")
        compare(picker.count, 5)
        compare(picker.currentText, "gone (not signed in)")
        compare(shown(view, "hintSentence").length, 0)
        picker.activated(1)
        compare(pageStub.calls, ["workspace /src/app default"])
        compare(picker.currentIndex, 4)
    }

    function test_pinMenus_data() {
        return [
            { tag: "held project", title: "Pin This Folder", folder: "/src/app",
              fields: { hint: ["Held: a route cannot read this repository."], nested: [],
                        projectPin: { folder: "/src/app", title: "Pin This Folder" } },
              lines: [] },
            { tag: "nested unroutable", title: "Pin api", folder: "/src/app/api",
              fields: { hint: ["Each repository inside this folder follows its own route."],
                        nested: [{ line: "web \u2192 w1", pinnable: false, folder: "", title: "" },
                                 { line: "api \u2192 unroutable", pinnable: true, folder: "/src/app/api", title: "Pin api" }] },
              lines: ["web \u2192 w1", "api \u2192 unroutable"] }
        ]
    }

    function test_pinMenus(row) {
        const fields = { optedIn: true, hasProject: true, choices: testCase.choices, chosenIndex: 0 }
        for (const key in row.fields)
            fields[key] = row.fields[key]
        pageStub.repos = [repo("/src/app", fields)]
        const view = makeView()
        compare(textsOf(view, "nestedLine"), row.lines)
        const buttons = shown(view, "projectPin").concat(shown(view, "nestedPin"))
        const button = buttons.find((b) => b.title === row.title)
        verify(button !== undefined, "a menu titled " + row.title)
        compare(buttons.length, 1)
        mouseClick(button)
        const menu = findChild(button, "pinMenu")
        tryCompare(menu, "opened", true)
        const items = []
        for (let i = 0; i < menu.count; ++i)
            items.push(findChild(menu.itemAt(i), "menuRowLabel").text)
        compare(items, ["Default", "Acme", "R&D"])
        mouseClick(menu.itemAt(2))
        compare(pageStub.calls, ["pin /src/app " + row.folder + " w2"])
    }

    function test_projectsErrorShowsOnlyWithText() {
        const view = makeView()
        compare(findChild(view, "projectsErrorRow").visible, false)
        barStub.projectsError = "velmora exited with status 4"
        compare(findChild(view, "projectsError").text, "velmora exited with status 4")
        verify(findChild(view, "projectsErrorRow").visible)
        mouseClick(findChild(view, "addProject"))
        compare(barStub.calls, ["add"])
    }

    function test_heldCard_data() {
        return [
            { tag: "none", held: [], card: false, icons: [], buttons: 0 },
            { tag: "waiting and denied",
              held: [{ workspace: "w1", sessions: 2, denied: false, message: "Sign in to w1 to sync 2 sessions" },
                     { workspace: "w2", sessions: 1, denied: true,
                       message: "Velmora could not read the sign-in for w2 from the keyring; 1 session held." }],
              card: true, icons: ["person-alert", "warning"], buttons: 1 }
        ]
    }

    function test_heldCard(row) {
        barStub.held = row.held
        const view = makeView()
        compare(findChild(view, "heldCard").visible, row.card)
        compare(shown(view, "heldIcon").map((icon) => icon.name), row.icons)
        compare(textsOf(view, "heldMessage"), row.held.map((group) => group.message))
        const buttons = shown(view, "heldSignIn")
        compare(buttons.length, row.buttons)
        if (buttons.length > 0) {
            mouseClick(buttons[0])
            compare(accountsStub.calls, ["signIn"])
        }
    }

    function test_outsideTextStaysPlain() {
        pageStub.repos = [repo("/src/<b>x</b>", { name: "<b>x</b>", displayPath: "~/<img src=x>" })]
        barStub.held = [{ workspace: "<i>w</i>", sessions: 1, denied: false, message: "Sign in to <i>w</i> to sync 1 session" }]
        barStub.projectsError = "<b>bad</b>"
        const view = makeView()
        for (const name of ["repoName", "repoPath", "heldMessage"])
            compare(findChild(view, name).textFormat, Text.PlainText, name)
        compare(findChild(view, "repoName").text, "<b>x</b>")
    }
}
