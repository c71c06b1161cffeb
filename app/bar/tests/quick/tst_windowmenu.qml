import QtQuick
import QtTest
import Velmora.Bar

// The window's own menu over a tray menu model of the test: the model's entries in our themed
// menu, with their kinds and flags (a switch's check, a choice's dot, a greyed line, a hidden
// entry that takes no room, submenus), names as written, and every choice made through the
// model, whose value the entry then shows.
VlTestCase {
    id: testCase
    name: "WindowMenu"
    width: 600
    height: 600

    function entry(id, kind, label, extra) {
        return Object.assign({ id: id, kind: kind, label: label, toolTip: "", enabled: true, checked: false,
                               visible: true, children: [] }, extra || {})
    }

    function entries(syncing) {
        return [
            entry("sync-now", "action", syncing ? "Syncing\u2026" : "Sync Now", { enabled: !syncing }),
            entry("sync-cancel", "action", "Cancel Sync", { enabled: syncing, visible: syncing }),
            entry("last-sync", "line", "Last sync just now", { enabled: false }),
            entry("separator-sync", "separator", ""),
            entry("projects", "submenu", "Synced Projects (1)", { children: [
                entry("project:/r", "submenu", "R&&D <b>x</b>", { children: [
                    entry("project:/r:show", "action", "Show in File Manager")]})]}),
            entry("runner-agent-menu", "submenu", "Brain Jobs Agent: Claude", { children: [
                entry("runner-agent:claude", "choice", "Claude (Pro)", { checked: true }),
                entry("runner-agent:codex", "choice", "Codex (Plus)")]}),
            entry("pause", "switch", "Pause Syncing", { checked: syncing }),
            entry("quit", "action", "Quit Velmora")
        ]
    }

    // Stands in for the tray menu's model.
    QtObject {
        id: tray

        property var windowItems: testCase.entries(false)
        property var triggered: []
        property int rebuilds: 0

        signal menuChanged(bool shapeChanged)

        function trigger(id) { triggered = triggered.concat([id]); return true }
        function rebuild() { rebuilds += 1 }
    }

    GhostButton {
        id: opener
        x: 20
        y: 20
        text: "Menu"
        WindowMenu {
            id: menu
            model: tray
        }
    }

    // The window's own commands ahead of the tray's entries, as WindowTables gives them.
    GhostButton {
        id: commandsOpener
        x: 200
        y: 20
        text: "Commands"
        property var chosen: []
        WindowMenu {
            id: commandsMenu
            model: tray
            commands: [
                testCase.entry("new-note", "action", "New Note", { shortcut: "Ctrl+N" }),
                testCase.entry("go", "submenu", "Go", { children: [
                    testCase.entry("page:usage", "action", "Usage", { shortcut: "Ctrl+4" })]})
            ]
            onCommandChosen: (id) => commandsOpener.chosen = commandsOpener.chosen.concat([id])
        }
    }

    function initEach() {
        tray.windowItems = entries(false)
        tray.menuChanged(true)
        tray.triggered = []
    }
    function cleanup() {
        menu.close()
        commandsMenu.close()
    }

    function open() {
        menu.popup(opener, 0, opener.height)
        tryVerify(() => menu.opened)
        waitForItemPolished(menu.contentItem)
    }

    function label(item) {
        return findChild(item, "menuRowLabel")
    }

    function labels(of) {
        const shown = []
        for (let i = 0; i < of.count; ++i)
            shown.push(label(of.itemAt(i)) ? label(of.itemAt(i)).text : "—")
        return shown
    }

    function test_entriesAsTheModelListsThem() {
        const before = tray.rebuilds
        open()
        compare(tray.rebuilds, before + 1)  // times such as "just now" are brought up to date
        compare(labels(menu), ["Sync Now", "Cancel Sync", "Last sync just now", "—", "Synced Projects (1)",
                               "Brain Jobs Agent: Claude", "Pause Syncing", "Quit Velmora"])
        const cancel = menu.itemAt(1)
        verify(!cancel.visible && !cancel.enabled)
        compare(cancel.height, 0)
        verify(!menu.itemAt(2).enabled)  // a line informs
        verify(menu.itemAt(4).subMenu !== null)
        compare(menu.itemAt(4).text, "")  // never the stock label

        const pause = menu.itemAt(6)
        verify(pause.checkable && !pause.exclusive)
        compare(findChild(pause, "menuRowMark").name, "check-circle")
        const agents = menu.itemAt(5).subMenu
        verify(agents.itemAt(0).exclusive && agents.itemAt(0).checked && !agents.itemAt(1).checked)
        compare(findChild(agents.itemAt(0), "menuRowMark").name, "radio")

        // Names show as written, one ampersand and the markup as text.
        const project = menu.itemAt(4).subMenu.itemAt(0)
        compare(label(project).text, "R&D <b>x</b>")
        compare(label(project).textFormat, Text.PlainText)
        compare(project.subMenu.count, 1)
    }

    // A choice goes to the model; the switch shows the model's value, not the click's.
    function test_choosingAsksTheModel() {
        open()
        mouseClick(menu.itemAt(6))
        compare(tray.triggered, ["pause"])
        verify(!menu.itemAt(6).checked)
        open()
        menu.itemAt(0).triggered()
        compare(tray.triggered, ["pause", "sync-now"])
    }

    // Texts and flags change in place; entries come and go when the shape changes.
    function test_followsTheModel() {
        open()
        const pause = menu.itemAt(6)
        tray.windowItems = entries(true)
        tray.menuChanged(false)
        verify(menu.opened)
        compare(menu.itemAt(6), pause)
        verify(pause.checked)
        compare(label(menu.itemAt(0)).text, "Syncing\u2026")
        verify(!menu.itemAt(0).enabled)
        verify(menu.itemAt(1).visible && menu.itemAt(1).enabled)
        compare(menu.itemAt(1).height, 30)

        tray.windowItems = entries(true).concat([entry("added", "action", "Added")])
        tray.menuChanged(true)
        compare(menu.count, 9)
        compare(label(menu.itemAt(8)).text, "Added")
    }

    // The window's commands come first, each with its key, then a line, then the tray's
    // entries with theirs; choosing a command says so and asks nothing of the tray's model,
    // whose entries still follow it in place.
    function test_windowsCommandsFirstWithTheirKeys() {
        tray.windowItems = entries(false).map((e) => e.id === "sync-now" ? Object.assign({}, e, { shortcut: "Ctrl+R" }) : e)
        tray.menuChanged(true)
        commandsOpener.chosen = []
        commandsMenu.popup(commandsOpener, 0, commandsOpener.height)
        tryVerify(() => commandsMenu.opened)
        waitForItemPolished(commandsMenu.contentItem)
        compare(labels(commandsMenu).slice(0, 4), ["New Note", "Go", "—", "Sync Now"])
        const keys = [0, 1, 3, 4].map((i) => findChild(commandsMenu.itemAt(i), "menuRowShortcut"))
        compare(keys.map((key) => key.visible ? key.text : ""), ["Ctrl+N", "", "Ctrl+R", ""])
        const usage = commandsMenu.itemAt(1).subMenu.itemAt(0)
        compare(findChild(usage, "menuRowShortcut").text, "Ctrl+4")
        usage.triggered()
        compare(commandsOpener.chosen, ["page:usage"])
        compare(tray.triggered, [])

        commandsMenu.popup(commandsOpener, 0, commandsOpener.height)
        tryVerify(() => commandsMenu.opened)
        tray.windowItems = entries(true)
        tray.menuChanged(false)
        compare(label(commandsMenu.itemAt(0)).text, "New Note")
        compare(label(commandsMenu.itemAt(3)).text, "Syncing\u2026")
        commandsMenu.itemAt(0).triggered()
        compare(commandsOpener.chosen, ["page:usage", "new-note"])
        compare(tray.triggered, [])
    }

    // The keyboard opens the menu from its button and walks its entries.
    function test_keyboard() {
        opener.forceActiveFocus(Qt.TabFocusReason)
        opener.clicked.connect(open)
        keyClick(Qt.Key_Space)
        tryVerify(() => menu.opened)
        opener.clicked.disconnect(open)
        keyClick(Qt.Key_Down)
        verify(menu.currentIndex >= 0)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.visible)
    }
}
