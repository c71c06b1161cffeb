import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

// Names and messages from outside that try to be markup, to fetch an image from a listener of
// the test, and to lose their ampersand: each of our tooltips, menus, pickers and buttons shows
// them as written and fetches nothing. (The whole app over such answers: outside_text_test.)
VlTestCase {
    id: testCase
    name: "OutsideText"
    width: 900
    height: 700

    Listener { id: listener }

    readonly property string hostile: "<b>x</b><img src=\"http://127.0.0.1:" + listener.port + "/outside.png\">R&D"

    Component {
        id: badgeMaker
        SyncBadge { x: 300; y: 300; text: "Error"; look: BadgeLook.Danger }
    }
    Component {
        id: pinMaker
        PinMenuButton { x: 20; y: 20 }
    }
    Component {
        id: pickerMaker
        ProjectPicker { x: 20; y: 20 }
    }
    Component {
        id: buttonMaker
        GhostButton { x: 20; y: 20 }
    }
    Component { id: routerMaker; Router {} }
    WorkspaceFixture { id: accounts }
    Component {
        id: workspaceMenuMaker
        WorkspaceMenu {}
    }

    // Every text item under `item`, popups' contents included once shown (they live in the
    // window's overlay).
    function textsUnder(item, into) {
        if (item.textFormat !== undefined && typeof item.text === "string")
            into.push(item)
        for (let i = 0; i < item.children.length; ++i)
            textsUnder(item.children[i], into)
        return into
    }

    // What the window shows of the hostile text: each drawn as written, in plain text, and at
    // least `least` of them; and nothing was fetched.
    function checkShown(least) {
        waitForRendering(testCase)
        const showing = textsUnder(testCase.Window.window.contentItem, [])
            .filter((item) => item.visible && item.text.indexOf("<img") >= 0)
        for (const item of showing) {
            compare(item.textFormat, Text.PlainText, "drawn as markup: " + item)
            compare(item.text, hostile)
        }
        verify(showing.length >= least, showing.length + " texts show it")
        compare(listener.connections, 0)
    }

    function test_tooltip() {
        const badge = createTemporaryObject(badgeMaker, testCase, { help: hostile })
        const help = findChild(badge, "badgeHelp")
        mouseMove(badge)
        tryVerify(() => help.opened)
        checkShown(1)
        mouseMove(testCase, 1, 1)
    }

    function test_pinMenu() {
        const button = createTemporaryObject(pinMaker, testCase,
                                             { title: hostile, workspaces: [{ id: "w1", name: hostile }] })
        checkShown(1)  // the button's title
        compare(button.text, "")
        mouseClick(button)
        const menu = findChild(button, "pinMenu")
        tryVerify(() => menu.opened)
        checkShown(2)
        mouseClick(menu.itemAt(1))
        tryVerify(() => !menu.visible)
    }

    function test_projectPicker() {
        const picker = createTemporaryObject(pickerMaker, testCase, { names: [hostile] })
        compare(pickerEntries(picker), ["All Projects", "", hostile])
        checkShown(1)
        let chosen = ""
        picker.chosen.connect((name) => { chosen = name; picker.selection = name })
        pickEntry(picker, 1)
        compare(chosen, hostile)
        compare(picker.displayText, hostile)
        checkShown(1)  // the field
    }

    function test_workspaceMenu() {
        const workspace = accounts.over([{ id: "w1", name: hostile }, { id: "w2", name: "R&D" }], "w1")
        const menu = createTemporaryObject(workspaceMenuMaker, testCase,
                                           { workspace: workspace, router: routerMaker.createObject(testCase) })
        menu.popup(testCase, 20, 20)
        tryVerify(() => menu.opened)
        checkShown(1)
        menu.close()
    }

    function test_buttonWithAName() {
        const button = createTemporaryObject(buttonMaker, testCase, { plainText: "Sign Out of " + hostile })
        const label = textsUnder(button, []).filter((item) => item.visible)
        compare(label.length, 1)
        compare(label[0].text, "Sign Out of " + hostile)
        compare(label[0].textFormat, Text.PlainText)
        compare(button.Accessible.name, "Sign Out of " + hostile)
        compare(listener.connections, 0)
    }
}
