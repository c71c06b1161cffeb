import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

VlTestCase {
    id: testCase
    name: "Settings"
    width: 900
    height: 2600

    // Stands in for the workspace model, recording the calls made.
    QtObject {
        id: workspace

        property bool signedIn: true
        property string activeName: "Acme"
        property string activeId: "A"
        property string defaultId: "A"
        property var workspaces: [{ id: "A", name: "Acme" }]
        property bool signInWaiting: false
        property bool signInFailed: false
        property string signInCode
        property url signInURL
        property string signInError
        property string notice
        property string keyringProblem
        property string authProblem
        property var calls: []

        function signOut() { calls = calls.concat(["signOut"]) }
        function dismissNotice() { calls = calls.concat(["dismissNotice"]); notice = "" }
        function retryKeyring() { calls = calls.concat(["retryKeyring"]) }
        function switchTo(id) { calls = calls.concat(["switchTo " + id]) }
        function remove(id) { calls = calls.concat(["remove " + id]) }
        function setDefault(id) { calls = calls.concat(["setDefault " + id]) }
        function startSignIn() { calls = calls.concat(["startSignIn"]) }
        function cancelSignIn() {}
        function importCLISignIn() {}
        function openSignInPage() {}
    }

    // Stands in for the page's state (the kit's SettingsModel).
    QtObject {
        id: page

        property string serverDraft: "https://brain.test"
        property string serverError
        property bool canApply: false
        property string defaultServer: "https://api.velmora.test"
        property var modelRows: []
        property string modelsError
        property var tokenRows: []
        property string tokensError
        property string currentWorkspace: "Acme (A)"
        property string connectedAs: "Ada · admin"
        property bool identityKnown: true
        property var editor: null
        property var calls: []

        signal openUrlRequested(url url)

        function applyServer() { calls = calls.concat(["apply"]) }
        function disconnect(role) { calls = calls.concat(["disconnect " + role]) }
        function revoke(prefix) { calls = calls.concat(["revoke " + prefix]) }
        function edit(role) { calls = calls.concat(["edit " + role]) }
        function closeEditor() { calls = calls.concat(["close"]) }
        function openSettingsWebPage() { calls = calls.concat(["web"]) }
    }

    // Stands in for the kit's ModelEditorModel.
    QtObject {
        id: editor

        property string title: "Research model"
        property var providers: [{ id: "anthropic", name: "Anthropic" }, { id: "azure", name: "Azure OpenAI" }]
        property string provider: "azure"
        property bool custom: provider === "custom"
        property var variables: provider === "azure"
                                ? [{ name: "resource", label: "Resource name", placeholder: "my-resource", value: "" }]
                                : []
        property string apiKey
        property string model: "gpt-5"
        property string baseURL
        property string wire: "openai"
        property string auth: "bearer"
        property var discovered: []
        property bool busy: false
        property string error
        property bool canDiscover: apiKey !== "" && !busy
        property string connectTitle: busy ? "Checking…" : "Connect"
        property string keyLinkTitle: provider === "anthropic" ? "Get a key from Anthropic" : ""
        property var calls: []

        function setVariable(name, value) { calls = calls.concat(["variable " + name + "=" + value]) }
        function discover() { calls = calls.concat(["discover"]) }
        function connectModel() { calls = calls.concat(["connect"]) }
        function cancel() { calls = calls.concat(["cancel"]) }
        function openKeyPage() { calls = calls.concat(["key page"]) }
    }

    QtObject {
        id: bar
        property bool paused: false
        property bool liveSync: true
        property bool autoSync: false
        property bool notifications: true
        property bool launchAtLogin: false
        property string cliPlace: "~/bin/velmora"
        property var calls: []
        function chooseCLI() { calls = calls.concat(["choose"]) }
        function resetCLI() { calls = calls.concat(["reset"]) }
        function setLaunchAtLogin(on) { calls = calls.concat(["login " + on]) }
    }

    SettingsView {
        id: view
        anchors.fill: parent
        workspace: workspace
        page: page
        bar: bar
    }

    // The page's own state over the real models: the window's workspace model on a scripted
    // service and the sync controller over a fake program.
    WorkspaceFixture { id: service }
    Component { id: realSettings; SettingsView {} }
    Component { id: realUsage; UsageView {} }

    function part(name, within) { return findChild(within || view, name) }

    function row(card, name) {
        return findChild(part(card), name)
    }

    function click(item) {
        waitForRendering(view)
        verify(item.visible && item.width > 0, item.objectName + " is shown")
        mouseClick(item)
    }

    function confirmDialog() { return part("confirmDialog") }

    function initEach() {
        workspace.signedIn = true
        workspace.activeName = "Acme"
        workspace.activeId = "A"
        workspace.defaultId = "A"
        workspace.workspaces = [{ id: "A", name: "Acme" }]
        workspace.notice = ""
        workspace.keyringProblem = ""
        workspace.authProblem = ""
        workspace.calls = []
        page.serverDraft = "https://brain.test"
        page.serverError = ""
        page.canApply = false
        page.modelRows = []
        page.modelsError = ""
        page.tokenRows = []
        page.tokensError = ""
        page.editor = null
        page.calls = []
        editor.provider = "azure"
        editor.apiKey = ""
        editor.error = ""
        editor.busy = false
        editor.discovered = []
        editor.calls = []
        bar.calls = []
        if (confirmDialog().opened)
            confirmDialog().close()
    }

    function test_cardsFollowTheSignIn_data() {
        return [
            { tag: "signed out", signedIn: false,
              cards: ["accountCard", "runnerCard", "slackCard", "syncCard", "updatesCard"],
              rows: ["notSignedIn", "signInRow"] },
            { tag: "signed in", signedIn: true,
              cards: ["accountCard", "workspaceCard", "modelsCard", "tokensCard", "runnerCard", "slackCard", "syncCard",
                      "updatesCard"],
              rows: ["signedInTag", "signOutButton"] }
        ]
    }

    function test_cardsFollowTheSignIn(row) {
        workspace.signedIn = row.signedIn
        const shown = []
        for (const name of ["accountCard", "workspaceCard", "modelsCard", "tokensCard", "runnerCard", "slackCard",
                            "syncCard", "updatesCard"])
            if (part(name).visible)
                shown.push(name)
        compare(shown, row.cards)
        const rows = []
        for (const name of ["notSignedIn", "signInRow", "signedInTag", "signOutButton"])
            if (part(name, part("accountCard")).visible)
                rows.push(name)
        compare(rows, row.rows)
    }

    // Opened after the service named the account, and after a usage answer that names no
    // workspace: every opening names the workspace and who is signed in, as it comes up.
    function test_eachOpeningNamesTheAccount() {
        const account = service.fresh()
        tryCompare(account, "loaded", true)
        account.refreshIdentity()
        tryCompare(account, "workspaceId", "w1")
        service.answer("GET", "/v1/usage/daily", 200, JSON.stringify({ days: [] }))
        service.answer("GET", "/v1/settings/budgets", 200, JSON.stringify({ settings: {} }))
        service.answer("GET", "/v1/models", 200, "[]")
        service.answer("GET", "/v1/tokens", 200, JSON.stringify({ tokens: [] }))
        const usage = createTemporaryObject(realUsage, testCase, { workspace: account })
        tryVerify(() => !usage.model.loading, 5000, "the usage answer came")
        usage.destroy()
        compare(account.workspaceId, "w1")
        sessionsRig.make()
        for (let opening = 1; opening <= 2; ++opening) {
            const settings = createTemporaryObject(realSettings, testCase,
                                                   { workspace: account, bar: sessionsRig.bar(), width: 900, height: 1400 })
            const card = findChild(settings, "workspaceCard")
            compare(findChild(card, "current").text, "One (w1)", "opening " + opening)
            compare(findChild(card, "connectedAs").text, "Ada", "opening " + opening)
            settings.destroy()
        }
    }

    // The page's scroll bar stands along its right edge, the full height under its head:
    // nothing of it at the top left corner.
    function test_theScrollBarStandsAtTheRightEdge() {
        const column = part("pageColumn")
        const scrollBar = column.ScrollBar.vertical
        waitForRendering(view)
        compare(scrollBar.mapToItem(view, scrollBar.width, 0).x, view.width)
        compare(scrollBar.height, column.availableHeight)
    }

    function test_applyOnlyByTheButton_data() {
        return [
            { tag: "same address", canApply: false, calls: [] },
            { tag: "edited", canApply: true, calls: ["apply"] }
        ]
    }

    function test_applyOnlyByTheButton(row) {
        page.canApply = row.canApply
        const field = part("serverField")
        field.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Return)
        compare(page.calls, [])  // Return applies nothing
        const apply = part("applyButton")
        compare(apply.enabled, row.canApply)
        waitForRendering(view)
        mouseClick(apply)
        compare(page.calls, row.calls)
    }

    function test_typingReachesTheDraftAndAnErrorShowsUnderTheField() {
        const field = part("serverField")
        field.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Slash)
        compare(page.serverDraft, "https://brain.test/")
        verify(!part("serverErrorRow").visible)
        page.serverError = "Use an https address, such as https://api.velmora.test."
        verify(part("serverErrorRow").visible)
        compare(part("serverError").text, page.serverError)
        compare(field.placeholderText, "https://api.velmora.test")
    }

    function test_signOutAsksFirst_data() {
        return [
            { tag: "named, confirmed", name: "Acme", button: "Sign Out of Acme", title: "Sign out of Acme?", confirm: true,
              calls: ["signOut"] },
            { tag: "unnamed, cancelled", name: "", button: "Sign Out", title: "Sign out of this workspace?",
              confirm: false, calls: [] },
            { tag: "ampersand in the name", name: "R&D", button: "Sign Out of R&D", title: "Sign out of R&D?",
              confirm: true, calls: ["signOut"] }
        ]
    }

    function test_signOutAsksFirst(row) {
        workspace.activeName = row.name
        const button = part("signOutButton", part("accountCard"))
        // The name is shown as typed, and never reaches the stock label or a mnemonic.
        compare(button.plainText, row.button)
        compare(button.text, "")
        compare(button.Accessible.name, row.button)
        click(button)
        const dialog = confirmDialog()
        tryVerify(() => dialog.opened)
        compare(dialog.title, row.title)
        compare(dialog.message,
                "Its saved sign-in is removed from this computer. Sessions routed to it are held until you sign in again.")
        compare(dialog.confirmText, "Sign Out")
        compare(workspace.calls, [])
        if (row.confirm)
            dialog.accept()
        else
            dialog.reject()
        tryVerify(() => !dialog.visible)
        compare(workspace.calls, row.calls)
    }

    // The Account card, where the user signed out: a sign-out the keyring did not carry out
    // is said there, signed in to another workspace or signed out, until dismissed.
    function test_aKeptSignInIsSaidInTheAccountCard_data() {
        return [{ tag: "still signed in", signedIn: true }, { tag: "signed out", signedIn: false }]
    }

    function test_aKeptSignInIsSaidInTheAccountCard(row) {
        workspace.signedIn = row.signedIn
        const card = part("accountCard")
        verify(!part("accountNoticeRow", card).visible)
        const text = "Signed out, but the keyring kept the saved sign-in (<i>refused</i> & kept). Delete it there."
        workspace.notice = text
        verify(part("accountNoticeRow", card).visible)
        compare(part("accountNoticeText", card).text, text)
        click(part("dismissAccountNotice", card))
        compare(workspace.calls, ["dismissNotice"])
        verify(!part("accountNoticeRow", card).visible)
    }

    // Signed out because the keyring would not give the saved sign-in: said with the sign-in
    // controls, and Try Again reads the saved sign-ins again.
    function test_aKeyringProblemShowsWithTheSignInControls() {
        workspace.signedIn = false
        const card = part("accountCard")
        verify(!part("keyring", card).visible)
        workspace.keyringProblem = "Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, "
                                   + "then try again."
        verify(part("keyring", card).visible)
        compare(part("keyringProblem", card).text, workspace.keyringProblem)
        click(part("tryKeyringAgain", card))
        compare(workspace.calls, ["retryKeyring"])
    }

    // A saved sign-in too long to use is said here as on every signed-out page.
    function test_whyTheSavedSignInIsNotUsedShowsWhileSignedOut() {
        const card = part("accountCard")
        const said = "Your saved sign-in is longer than 16 KiB, too long for Velmora to use. Sign in again."
        workspace.signedIn = false
        verify(!part("authProblemRow", card).visible)
        workspace.authProblem = said
        verify(part("authProblemRow", card).visible)
        compare(part("authProblem", card).text, said)
        workspace.signedIn = true
        verify(!part("authProblemRow", card).visible)
    }

    function test_aLongWorkspaceNameIsElidedInTheSignOutButton() {
        const card = part("accountCard")
        const button = part("signOutButton", card)
        workspace.activeName = "Acme"
        waitForItemPolished(card)
        const shortWidth = button.width
        verify(!findChild(button, "buttonText").truncated)
        workspace.activeName = "The Research and Development Department of the Northwind Traders Holding Company"
        waitForItemPolished(card)
        verify(button.width > shortWidth)
        verify(button.width <= card.width / 2, "the button keeps to half the card: " + button.width)
        const label = findChild(button, "buttonText")
        verify(label.truncated, "the name is elided")
        verify(label.width <= button.availableWidth)
        tryVerify(() => button.mapToItem(card, button.width, 0).x <= card.width, 1000, "the button stays inside the card")
    }

    function test_workspaceRows_data() {
        return [
            { tag: "one active workspace", workspaces: [{ id: "A", name: "Acme" }], active: "A", defaultId: "A",
              rows: [{ id: "A", name: "Acme", second: true, mark: true, switchShown: false }], warning: "" },
            { tag: "unnamed and not active", workspaces: [{ id: "A", name: "Acme" }, { id: "w-9", name: "" }],
              active: "A", defaultId: "",
              rows: [{ id: "A", name: "Acme", second: true, mark: true, switchShown: false },
                     { id: "w-9", name: "w-9", second: false, mark: false, switchShown: true }],
              warning: "Choose a default workspace. Until then, sessions with no workspace of their own are held." },
            { tag: "markup in a name", workspaces: [{ id: "B", name: "<b>Beta</b>" }], active: "", defaultId: "",
              rows: [{ id: "B", name: "<b>Beta</b>", second: true, mark: false, switchShown: true }],
              warning: "Choose a default workspace. Until then, sessions with no workspace of their own are held." }
        ]
    }

    function test_workspaceRows(row) {
        workspace.workspaces = row.workspaces
        workspace.activeId = row.active
        workspace.defaultId = row.defaultId
        const card = part("workspaceCard")
        for (const expected of row.rows) {
            const entry = findChild(card, "workspace-" + expected.id)
            verify(entry, expected.id)
            compare(findChild(entry, "name").text, expected.name)
            compare(findChild(entry, "name").textFormat, Text.PlainText)
            compare(findChild(entry, "id").visible, expected.second)
            compare(findChild(entry, "mark").name, expected.mark ? "check-circle" : "circle")
            compare(findChild(entry, "switchButton").visible, expected.switchShown)
        }
        const warning = findChild(card, "defaultWarning")
        compare(warning.visible, row.warning !== "")
    }

    function test_workspaceButtonsCallTheModel() {
        workspace.workspaces = [{ id: "A", name: "Acme" }, { id: "B", name: "Beta" }]
        const entry = findChild(part("workspaceCard"), "workspace-B")
        click(findChild(entry, "switchButton"))
        compare(workspace.calls, ["switchTo B"])
        click(findChild(entry, "signOutButton"))
        const dialog = confirmDialog()
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Sign out of Beta?")
        dialog.reject()
        tryVerify(() => !dialog.visible)
        compare(workspace.calls, ["switchTo B"])  // cancelled: nothing removed
        click(findChild(entry, "signOutButton"))
        tryVerify(() => dialog.opened)
        dialog.accept()
        tryVerify(() => !dialog.visible)
        compare(workspace.calls, ["switchTo B", "remove B"])
    }

    function test_defaultPicker_data() {
        return [
            { tag: "the same entry", index: 1, calls: [] },
            { tag: "not chosen", index: 0, calls: ["setDefault "] },
            { tag: "another workspace", index: 2, calls: ["setDefault B"] }
        ]
    }

    function test_defaultPicker(row) {
        workspace.workspaces = [{ id: "A", name: "Acme" }, { id: "B", name: "" }]
        const picker = part("defaultPicker")
        compare(picker.currentIndex, 1)
        compare(picker.textAt(2), "B")  // an unnamed workspace by its id
        picker.activated(row.index)
        compare(workspace.calls, row.calls)
        compare(picker.currentIndex, 1)  // follows the model's default, which has not changed
    }

    function test_modelRows_data() {
        return [
            { tag: "not connected", rows: [{ role: 0, title: "Main", connected: false, detail: "Managed by Velmora",
                                             missing: "", status: "", hasStatus: false, works: false }],
              connect: true, change: false, status: false },
            { tag: "connected and working", rows: [{ role: 0, title: "Main", connected: true, detail: "openai · gpt",
                                                     missing: "Missing: key", status: "works", hasStatus: true,
                                                     works: true }],
              connect: false, change: true, status: true }
        ]
    }

    function test_modelRows(row) {
        page.modelRows = row.rows
        const entry = findChild(part("modelsCard"), "role-Main")
        compare(findChild(entry, "connectButton").visible, row.connect)
        compare(findChild(entry, "changeButton").visible, row.change)
        compare(findChild(entry, "disconnectButton").visible, row.change)
        compare(findChild(entry, "status").visible, row.status)
        compare(findChild(entry, "missing").visible, row.rows[0].missing !== "")
        click(findChild(entry, row.connect ? "connectButton" : "changeButton"))
        compare(page.calls, ["edit 0"])
    }

    function test_disconnectAsksFirst_data() {
        return [
            { tag: "cancelled", confirm: false, calls: [] },
            { tag: "confirmed", confirm: true, calls: ["disconnect 1"] }
        ]
    }

    function test_disconnectAsksFirst(row) {
        page.modelRows = [{ role: 1, title: "Triage", connected: true, detail: "x · y", missing: "", status: "",
                            hasStatus: false, works: false }]
        click(findChild(findChild(part("modelsCard"), "role-Triage"), "disconnectButton"))
        const dialog = confirmDialog()
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Disconnect the Triage model?")
        compare(dialog.message, "Jobs for this role fall back to the workspace default.")
        compare(dialog.confirmText, "Disconnect")
        if (row.confirm)
            dialog.accept()
        else
            dialog.reject()
        tryVerify(() => !dialog.visible)
        compare(page.calls, row.calls)
    }

    function test_tokenRows_data() {
        return [
            { tag: "empty", rows: [], error: "", noTokens: true, notice: false },
            { tag: "an error hides the empty line", rows: [], error: "The server is down.", noTokens: false,
              notice: true },
            { tag: "rows under an error", rows: [{ prefix: "vlm_a", name: "<i>CI</i>", detail: "vlm_a… · Full access" }],
              error: "The server is down.", noTokens: false, notice: true },
            { tag: "rows", rows: [{ prefix: "vlm_a", name: "<i>CI</i>", detail: "vlm_a… · Full access" }], error: "",
              noTokens: false, notice: false }
        ]
    }

    function test_tokenRows(row) {
        page.tokenRows = row.rows
        page.tokensError = row.error
        const card = part("tokensCard")
        compare(findChild(card, "noTokens").visible, row.noTokens)
        compare(findChild(card, "tokensError").visible, row.notice)
        if (row.rows.length > 0) {
            const name = findChild(findChild(card, "token-vlm_a"), "name")
            compare(name.text, "<i>CI</i>")
            compare(name.textFormat, Text.PlainText)
        }
        click(findChild(card, "createTokenButton"))
        compare(page.calls, ["web"])
    }

    function test_revokeAsksFirst_data() {
        return [
            { tag: "cancelled", confirm: false, calls: [] },
            { tag: "confirmed", confirm: true, calls: ["revoke vlm_a"] }
        ]
    }

    function test_revokeAsksFirst(row) {
        page.tokenRows = [{ prefix: "vlm_a", name: "CI", detail: "vlm_a… · Full access" }]
        click(findChild(findChild(part("tokensCard"), "token-vlm_a"), "revokeButton"))
        const dialog = confirmDialog()
        tryVerify(() => dialog.opened)
        compare(dialog.title, "Revoke \u201cCI\u201d?")
        compare(dialog.message, "Anything using vlm_a\u2026 stops working immediately.")
        if (row.confirm)
            dialog.accept()
        else
            dialog.reject()
        tryVerify(() => !dialog.visible)
        compare(page.calls, row.calls)
    }

    // Opens the confirmation of `action` (sign out, disconnect, revoke); what it then calls is
    // in calls(action).
    function openConfirmation(action) {
        page.modelRows = [{ role: 1, title: "Triage", connected: true, detail: "x · y", missing: "", status: "",
                            hasStatus: false, works: false }]
        page.tokenRows = [{ prefix: "vlm_a", name: "CI", detail: "vlm_a… · Full access" }]
        const buttons = {
            "sign out": part("signOutButton", part("accountCard")),
            "disconnect": findChild(findChild(part("modelsCard"), "role-Triage"), "disconnectButton"),
            "revoke": findChild(findChild(part("tokensCard"), "token-vlm_a"), "revokeButton")
        }
        click(buttons[action])
        tryVerify(() => confirmDialog().opened)
    }
    function calls(action) { return action === "sign out" ? workspace.calls : page.calls }

    // Each confirmation opens with the keyboard on Cancel, its ring shown: Return and Enter
    // cancel there, as Escape does; the action runs only from its own button.
    function test_confirmationKeys_data() {
        const rows = []
        const actions = [{ name: "sign out", call: "signOut" }, { name: "disconnect", call: "disconnect 1" },
                         { name: "revoke", call: "revoke vlm_a" }]
        const keys = [
            { name: "Return", keys: [Qt.Key_Return], runs: false },
            { name: "Enter", keys: [Qt.Key_Enter], runs: false },
            { name: "Escape", keys: [Qt.Key_Escape], runs: false },
            { name: "Tab, Return", keys: [Qt.Key_Tab, Qt.Key_Return], runs: true }
        ]
        for (const action of actions) {
            for (const key of keys)
                rows.push({ tag: action.name + ": " + key.name, action: action.name, keys: key.keys,
                            calls: key.runs ? [action.call] : [] })
        }
        return rows
    }

    function test_confirmationKeys(row) {
        openConfirmation(row.action)
        const cancel = findChild(confirmDialog(), "cancelButton")
        verify(cancel.activeFocus && cancel.visualFocus, "the keyboard is on Cancel, its ring shown")
        for (const key of row.keys)
            keyClick(key)
        tryVerify(() => !confirmDialog().visible)
        compare(calls(row.action), row.calls)
    }

    function test_syncControlsWriteTheBarModel() {
        const card = part("syncCard")
        compare(findChild(card, "cliPath").text, "~/bin/velmora")
        click(findChild(findChild(card, "pausedRow"), "switch"))
        compare(bar.paused, true)
        click(findChild(findChild(card, "loginRow"), "switch"))
        compare(bar.launchAtLogin, false)  // the switch asks; the model decides
        click(findChild(card, "chooseCLIButton"))
        click(findChild(card, "defaultCLIButton"))
        compare(bar.calls, ["login true", "choose", "reset"])
        bar.paused = false
        click(findChild(part("slackCard"), "manageSlackButton"))
        compare(page.calls, ["web"])
    }

    function sheet(name) { return findChild(part("editorSheet").contentItem, name) }

    function test_theSheetShowsTheRowsOfItsProvider_data() {
        return [
            { tag: "provider with a variable", provider: "azure", shown: ["variable-resource"], hidden: ["baseURL"],
              keyLink: false },
            { tag: "custom endpoint", provider: "custom", shown: ["baseURL", "wirePicker", "authPicker"],
              hidden: ["variable-resource"], keyLink: false },
            { tag: "catalogue provider with a site", provider: "anthropic", shown: [],
              hidden: ["baseURL", "variable-resource"], keyLink: true }
        ]
    }

    function test_theSheetShowsTheRowsOfItsProvider(row) {
        editor.provider = row.provider
        page.editor = editor
        const popup = part("editorSheet")
        tryVerify(() => popup.opened)
        for (const name of row.shown) {
            const item = sheet(name)
            verify(item, name)
            verify(item.visible, name)
        }
        for (const name of row.hidden) {
            const item = sheet(name)
            verify(!item || !item.visible, name)
        }
        compare(sheet("keyLinkButton").visible, row.keyLink)
        compare(sheet("sheetTitle").text, "Research model")
        compare(sheet("apiKey").echoMode, TextInput.Password)
        compare(sheet("apiKey").text, "")
        page.editor = null
        tryVerify(() => !popup.visible)
    }

    function test_theSheetsButtonsAndNotice() {
        editor.provider = "custom"
        editor.error = "Enter the endpoint's base URL."
        page.editor = editor
        const popup = part("editorSheet")
        tryVerify(() => popup.opened)
        compare(sheet("sheetError").text, "Enter the endpoint's base URL.")
        verify(sheet("sheetError").visible)
        verify(!sheet("discoverButton").enabled)  // no key yet
        sheet("apiKey").forceActiveFocus()
        keyClick(Qt.Key_S)
        keyClick(Qt.Key_K)
        compare(editor.apiKey, "sk")
        verify(sheet("discoverButton").enabled)
        editor.discovered = ["m-1", "m-2"]
        verify(sheet("chooseMenu").visible)
        waitForRendering(popup.contentItem)
        mouseClick(sheet("connectButton"))
        mouseClick(sheet("discoverButton"))
        editor.busy = true
        compare(sheet("connectButton").text, "Checking…")
        verify(!sheet("connectButton").enabled)
        mouseClick(sheet("cancelButton"))  // Cancel still works while busy
        compare(editor.calls, ["connect", "discover", "cancel"])
        page.editor = null
        tryVerify(() => !popup.visible)
    }

    function test_sheetGrabs_data() {
        return [
            { tag: "sheet-provider-variable", provider: "azure", error: "" },
            { tag: "sheet-custom-notice", provider: "custom", error: "Enter the endpoint's base URL." }
        ]
    }

    // Pictures for looking at, written only when the runner is given a folder for them.
    function test_sheetGrabs(row) {
        editor.provider = row.provider
        editor.error = row.error
        page.editor = editor
        const popup = part("editorSheet")
        tryVerify(() => popup.opened)
        waitForRendering(popup.contentItem)
        if (typeof shotFolder === "string" && shotFolder !== "") {
            const image = grabImage(popup.contentItem.parent)
            image.save(shotFolder + "/" + row.tag + ".png")
        }
        page.editor = null
        tryVerify(() => !popup.visible)
    }

    // The page with notices above the rows they kept, for looking at.
    function test_pageGrab() {
        page.modelRows = [{ role: 0, title: "Main", connected: true, detail: "anthropic · sonnet-5 · key sk-…7f3a",
                            missing: "", status: "works", hasStatus: true, works: true },
                          { role: 1, title: "Triage", connected: false, detail: "Uses Main", missing: "", status: "",
                            hasStatus: false, works: false },
                          { role: 2, title: "Research", connected: true, detail: "custom · llama-4 · key …91c2",
                            missing: "Missing: base_url reachable", status: "unreachable", hasStatus: true,
                            works: false }]
        page.modelsError = "The server answered 503: models are being moved."
        page.tokenRows = [{ prefix: "vlm_3f9a", name: "CI pipeline", detail: "vlm_3f9a… · read, write · created Mar 2, 2026" }]
        page.tokensError = "The server answered 503: tokens are being moved."
        waitForRendering(view)
        verify(findChild(part("modelsCard"), "modelsError").visible)
        verify(findChild(part("tokensCard"), "token-vlm_3f9a").visible)
        if (typeof shotFolder === "string" && shotFolder !== "")
            grabImage(view).save(shotFolder + "/page-notices-above-rows.png")
    }
}
