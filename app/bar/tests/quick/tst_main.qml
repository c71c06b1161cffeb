import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

VlTestCase {
    id: testCase
    name: "MainWindow"

    WorkspaceFixture { id: service }
    Component { id: routerMaker; Router {} }
    Component { id: modelsMaker; AppModels {} }
    Component { id: requestsMaker; WindowRequests {} }

    property Router router
    property WorkspaceModel workspace

    // `workspace`: a model from the fixture, or null for none; `wikiPages`: the Wiki page's
    // models over it, when the test shows that page's content.
    function make(destination, workspace, windowProperties, wikiPages) {
        // Models that outlive their window, as the app's do: owned by the test case.
        router = routerMaker.createObject(testCase)
        if (destination !== undefined)
            router.destination = destination
        testCase.workspace = workspace
        // The window asks for the account; the answer never comes, so the names stay the saved ones.
        service.hold("GET", "/v1/me")
        const models = modelsMaker.createObject(testCase, { router: router, workspace: workspace,
                                                           wikiPages: wikiPages || null })
        const component = Qt.createComponent("qrc:/Velmora/Bar/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const properties = Object.assign({ models: models, requests: requestsMaker.createObject(testCase) },
                                         windowProperties || {})
        const window = createTemporaryObject(component, null, properties)
        verify(window !== null)
        waitForRendering(window.contentItem)
        return window
    }

    function signedOut() { return service.over([], "") }
    function signedIn(saved, activeId) { return service.over(saved, activeId) }
    function loads() { return service.sent("GET", "/v1/me") }
    function signIns() { return service.sent("POST", "/v1/device-auth/code") }

    function page(window) {
        return findChild(window.contentItem, "detailPage").item
    }

    function test_windowFrameAndTitle() {
        const window = make(Destination.Timeline, null)
        compare(window.title, "Agent Sessions — Velmora")
        compare([window.width, window.height], [1180, 740])
        compare([window.minimumWidth, window.minimumHeight], [900, 560])
        verify(Qt.colorEqual(window.color, Theme.bg))
        router.destination = Destination.Projects
        compare(window.title, "Projects & Sync — Velmora")
        compare(window.destination, "projects")
    }

    function test_pagePerDestination_data() {
        return [
            { tag: "wiki in", destination: Destination.Wiki, signedIn: true, page: "wikiPage" },
            { tag: "ask in", destination: Destination.Ask, signedIn: true, page: "askPage" },
            { tag: "timeline in", destination: Destination.Timeline, signedIn: true, page: "timelinePage" },
            { tag: "usage in", destination: Destination.Usage, signedIn: true, page: "usagePage" },
            { tag: "brain in", destination: Destination.Brain, signedIn: true, page: "brainPage" },
            { tag: "wiki out", destination: Destination.Wiki, signedIn: false, page: "signInPage", title: "Wiki" },
            { tag: "ask out", destination: Destination.Ask, signedIn: false, page: "signInPage", title: "Ask" },
            { tag: "timeline out", destination: Destination.Timeline, signedIn: false, page: "signInPage",
              title: "Agent Sessions" },
            { tag: "usage out", destination: Destination.Usage, signedIn: false, page: "signInPage", title: "Usage" },
            { tag: "brain out", destination: Destination.Brain, signedIn: false, page: "signInPage", title: "Brain" },
            { tag: "sessions out", destination: Destination.Sessions, signedIn: false, page: "sessionsPage" },
            { tag: "projects out", destination: Destination.Projects, signedIn: false, page: "projectsPage",
              title: "Projects & Sync" },
            { tag: "settings out", destination: Destination.Settings, signedIn: false, page: "settingsPage" }
        ]
    }

    function test_pagePerDestination(row) {
        const window = make(row.destination,
                            row.signedIn ? signedIn([{ id: "ws_1", name: "One" }], "ws_1") : signedOut())
        compare(page(window).objectName, row.page)
        if (row.title !== undefined)
            compare(page(window).title, row.title)
    }

    // What of `item` shows past `right` (in the window's coordinates), as "objectName or type
    // @ right edge": a clipping item counts, what it clips does not.
    function pastTheEdge(item, right, into) {
        if (!item.visible || item.width <= 0 || item.opacity === 0)
            return into
        const edge = item.mapToItem(null, item.width, 0).x
        if (edge > right + 0.5)
            into.push((item.objectName || String(item).split("(")[0]) + " @ " + Math.round(edge))
        if (!item.clip)
            for (let i = 0; i < item.children.length; ++i)
                pastTheEdge(item.children[i], right, into)
        return into
    }

    function test_everyPageFitsTheLeastWindow_data() {
        return [Destination.Wiki, Destination.Ask, Destination.Timeline, Destination.Usage, Destination.Brain,
                Destination.Sessions, Destination.Projects, Destination.Settings].map(
                    (destination) => ({ tag: WindowTables.name(destination), destination: destination }))
    }

    function test_everyPageFitsTheLeastWindow(row) {
        const window = make(row.destination, signedIn([{ id: "ws_1", name: "Acme" }], "ws_1"))
        window.width = window.minimumWidth
        window.height = window.minimumHeight
        tryCompare(window.contentItem, "width", 900)
        waitForItemPolished(window.contentItem)
        waitForRendering(window.contentItem)
        compare(pastTheEdge(page(window), window.width, []), [])
        const title = findChild(page(window), "toolbarTitle")
        if (title && title.visible)
            verify(title.width >= title.implicitWidth, "the title keeps its width")
    }

    // A settings file the app could not read (or may not save) is said above every page, as
    // plain text: the path is the user's own.
    function test_aSettingsProblemShowsAboveEveryPage_data() {
        return [
            { tag: "none", problem: "" },
            { tag: "unreadable", problem: "The settings file /home/<b>r&d</b>/VelmoraBar.conf could not be understood. "
                                          + "Velmora is using its default settings and leaves the file as it is; "
                                          + "changes you make last until Velmora quits." }
        ]
    }

    function test_aSettingsProblemShowsAboveEveryPage(row) {
        const window = make(Destination.Sessions, null, { settingsProblem: row.problem })
        const banner = findChild(window.contentItem, "settingsProblem")
        const detail = findChild(window.contentItem, "detail")
        compare(banner.visible, row.problem !== "")
        if (row.problem === "") {
            compare(detail.y, 0)
            return
        }
        const notice = findChild(banner, "settingsProblemText")
        compare(notice.text, row.problem)
        verify(banner.height > notice.implicitHeight)
        compare(detail.y, banner.height)
        router.destination = Destination.Settings
        verify(banner.visible)
        compare(page(window).objectName, "settingsPage")
    }

    function test_signingInSwapsThePageAndLoadsTheAccount() {
        const window = make(Destination.Wiki, signedOut())
        compare(page(window).objectName, "signInPage")
        const before = loads()
        service.save("ws_1", "One")
        workspace.reload()
        tryCompare(workspace, "signedIn", true)
        compare(page(window).objectName, "wikiPage")
        compare(loads(), before + 1)
        service.save("ws_2", "Two")
        workspace.reload()
        tryCompare(workspace, "activeId", "ws_2")
        compare(loads(), before + 2)
        compare(router.destination, Destination.Wiki)  // no navigation
    }

    function test_switchingWorkspaceRebuildsThePage() {
        const window = make(Destination.Sessions,
                            signedIn([{ id: "ws_1", name: "One" }, { id: "ws_2", name: "Two" }], "ws_1"))
        const first = page(window)
        router.destination = Destination.Settings
        router.destination = Destination.Sessions
        const same = page(window)
        workspace.switchTo("ws_2")
        tryCompare(workspace, "activeId", "ws_2")
        verify(page(window) !== same)
        compare(page(window).objectName, "sessionsPage")
        verify(first !== null)
    }

    // The Wiki page shown while another workspace becomes active, or while a sign-in gets the
    // name of its workspace: the page's new model loads its list at once.
    function test_theWikiListLoadsWhenTheWorkspaceChanges_data() {
        return [
            { tag: "another workspace", saved: [{ id: "ws_1", name: "One" }, { id: "ws_2", name: "Two" }],
              active: "ws_1", change: (workspace) => workspace.switchTo("ws_2"), activeId: "ws_2" },
            { tag: "labelled", saved: [{ id: "", name: "" }], active: "",
              change: (workspace) => {
                  service.answer("GET", "/v1/me", 200, JSON.stringify({
                      workspace: { id: "ws_9", name: "Nine" }, principal: { kind: "user", id: "u1", name: "Ada" },
                      credential: { kind: "token" } }))
                  service.release("GET", "/v1/me")
                  // The window asks again once the sign-in is labelled: that answer stays away too,
                  // as in the other row (a scripted answer would land within the asking itself).
                  service.hold("GET", "/v1/me")
              }, activeId: "ws_9" }
        ]
    }

    function test_theWikiListLoadsWhenTheWorkspaceChanges(row) {
        const account = signedIn(row.saved, row.active)
        service.answer("GET", "/v1/pages", 200, JSON.stringify({ pages: [{ slug: "plan" }] }))
        const window = make(Destination.Wiki, account, undefined, service.wikiPages())
        tryVerify(() => page(window).model && page(window).model.pagesState === 2, 5000, "the first list came")
        const asked = service.sent("GET", "/v1/pages")
        row.change(account)
        tryCompare(account, "activeId", row.activeId)
        tryCompare(page(window).model, "pagesState", 2, 5000, "the new workspace's list came")
        compare(service.sent("GET", "/v1/pages"), asked + 1)
        verify(!findChild(page(window), "listPlaceholder").visible)
    }

    function test_sidebarRowsClickAndArrowKeys() {
        const window = make(Destination.Wiki, null)
        for (const name of ["wiki", "ask", "timeline", "usage", "brain", "sessions", "projects", "settings"])
            verify(findChild(window.contentItem, "sidebar_" + name) !== null, name)
        mouseClick(findChild(window.contentItem, "sidebar_usage"))
        compare(router.destination, Destination.Usage)
        compare(page(window).objectName, "signInPage")
        mouseClick(findChild(window.contentItem, "sidebar_settings"))
        compare(router.destination, Destination.Settings)
        compare(page(window).objectName, "settingsPage")

        const pages = findChild(window.contentItem, "sidebarPages")
        pages.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(router.destination, Destination.Settings)  // the last one stays
        router.destination = Destination.Brain
        keyClick(Qt.Key_Down)
        compare(router.destination, Destination.Sessions)  // across the groups
        router.destination = Destination.Wiki
        keyClick(Qt.Key_Up)
        compare(router.destination, Destination.Wiki)
        const row = findChild(window.contentItem, "sidebar_wiki")
        verify(row.selected)
        verify(findChild(row, "accentBar").visible)
        verify(!findChild(findChild(window.contentItem, "sidebar_ask"), "accentBar").visible)
    }

    function test_accountFooterSignedOut() {
        const window = make(Destination.Wiki, signedOut())
        const footer = findChild(window.contentItem, "accountFooter")
        compare(findChild(footer, "accountName").text, "Not signed in")
        const signIn = findChild(footer, "signIn")
        verify(signIn.visible)
        mouseClick(signIn)
        compare(router.destination, Destination.Settings)
        tryVerify(() => signIns() === 1)
    }

    // A saved sign-in the keyring keeps from us is said in the footer, each trouble in its own
    // words, not as "Not signed in", with Try Again beside it: a new sign-in mends none of them
    // (the page still offers one).
    function test_accountFooterSaysWhyTheKeyringKeptTheSignIn_data() {
        return [
            { tag: "locked", line: "Keyring locked" },
            { tag: "unavailable", line: "No keyring service" },
            { tag: "failed", line: "Keyring unreadable" }
        ]
    }

    function test_accountFooterSaysWhyTheKeyringKeptTheSignIn(row) {
        ignoreWarning("a sign-in for https://api.test could not be read from the keyring: " + row.line)
        const window = make(Destination.Wiki, service.unreadable(row.tag))
        const footer = findChild(window.contentItem, "accountFooter")
        compare(findChild(footer, "accountName").text, row.line)
        verify(findChild(footer, "tryKeyringAgain").visible)
        verify(!findChild(footer, "signIn").visible)
        compare(page(window).objectName, "signInPage")
    }

    function test_accountFooterAndMenuSignedIn() {
        const window = make(Destination.Wiki, signedIn(
            [{ id: "ws_1", name: "<b>R&D</b>" }, { id: "ws_2", name: "Acme" }, { id: "ws_3", name: "" }], "ws_2"))
        const footer = findChild(window.contentItem, "accountFooter")
        tryCompare(findChild(footer, "accountName"), "text", "Acme")
        verify(!findChild(footer, "signIn").visible)
        const menu = findChild(footer, "workspaceMenu")
        mouseClick(footer)
        tryVerify(() => menu.opened)
        const titles = []
        const checked = []
        for (let i = 0; i < menu.count; ++i) {
            const item = menu.itemAt(i)
            if (item.kind === undefined)  // a divider
                continue
            titles.push(findChild(item, "menuRowLabel").text)
            checked.push(item.checked)
        }
        compare(titles, ["<b>R&D</b>", "Acme", "ws_3", "Add Workspace…", "Manage Workspaces…"])
        compare(checked, [false, true, false, false, false])
        compare(findChild(menu.itemAt(0), "menuRowLabel").textFormat, Text.PlainText)
        menu.itemAt(1).triggered()  // the active one: nothing happens
        wait(0)
        compare(workspace.activeId, "ws_2")
        menu.itemAt(0).triggered()
        compare(findChild(footer, "accountName").text, "Acme")  // the name comes from the model
        tryCompare(workspace, "activeId", "ws_1")
        menu.itemAt(4).triggered()
        compare(router.destination, Destination.Settings)
        tryVerify(() => signIns() === 1)
        router.destination = Destination.Wiki
        menu.itemAt(5).triggered()
        compare(router.destination, Destination.Settings)
        wait(0)
        compare(signIns(), 1)
        menu.close()
    }

    // A sign-out the keyring did not carry out is said above the account, until dismissed.
    function test_accountNoticeUntilDismissed() {
        const text = "Signed out, but the keyring kept the saved sign-in (<b>locked</b> & closed). Delete it there."
        const window = make(Destination.Wiki, signedIn([{ id: "ws_1", name: "One" }], "ws_1"))
        const notice = findChild(window.contentItem, "accountNotice")
        verify(!notice.visible)
        service.keepOnSignOut("<b>locked</b> & closed")
        workspace.signOut()
        tryVerify(() => notice.visible)
        compare(findChild(notice, "accountNoticeText").text, text)
        waitForRendering(window.contentItem)
        mouseClick(findChild(notice, "dismissAccountNotice"))
        compare(workspace.notice, "")
        verify(!notice.visible)
    }

    function test_unlabelledSignIn() {
        const window = make(Destination.Wiki, signedIn([{ id: "", name: "" }], ""))
        const footer = findChild(window.contentItem, "accountFooter")
        compare(findChild(footer, "accountName").text, "Signed in")
        const menu = findChild(footer, "workspaceMenu")
        compare(menu.itemAt(0).label, "Current workspace")
        verify(menu.itemAt(0).checked)
    }

    function test_syncFooterFresh() {
        const window = make(Destination.Wiki, null)
        const footer = findChild(window.contentItem, "syncFooter")
        compare(findChild(footer, "syncStatus").text, "Not synced yet")
        verify(!findChild(footer, "syncError").visible)
        verify(!findChild(footer, "copyError").visible)
        const button = findChild(footer, "syncNow")
        compare(button.text, "Sync Now")
        verify(button.enabled)
    }
}
