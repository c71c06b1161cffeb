import QtQuick
import QtTest
import Velmora.Bar

// The keyboard's focus ring: every kind of focusable control draws the one ring, in the accent,
// round its edge without moving anything, when the keyboard put the focus there and not when a
// click did; a list draws it round itself while the keyboard walks it; a control's help shows
// on the keyboard's focus as under the pointer.
VlTestCase {
    id: testCase
    name: "FocusRing"
    width: 520
    height: 420

    Column {
        x: 20
        y: 20
        spacing: 12

        GhostButton { id: start; objectName: "start"; text: "Start" }
        GhostButton { id: ghost; objectName: "ghost"; text: "Ghost" }
        PrimaryButton { id: primary; objectName: "primary"; text: "Primary" }
        VlSwitch { id: toggle; objectName: "switch"; label: "Switch" }
        VlPicker { id: picker; objectName: "picker"; model: ["One", "Two"] }
        GhostButton {
            id: iconOnly
            objectName: "iconOnly"
            iconName: "globe"
            Accessible.name: "Open in Browser"
            VlToolTip { id: help; shown: iconOnly.hovered; text: "Open in Velmora on the web" }
        }
        VlMasterList {
            id: list
            objectName: "list"
            width: 240
            height: 90
            groups: [{ id: "g", items: [{ id: "a" }, { id: "b" }, { id: "c" }] }]
            selection: "a"
            onSelected: (id) => list.selection = id
            row: Component {
                Text {
                    required property var item
                    objectName: "row-" + item.id
                    text: item.id
                    textFormat: Text.PlainText
                }
            }
        }
    }

    function cleanup() {
        Appearance.dark = true
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
    }

    function ringOf(control) {
        const ring = findChild(control, "focusRing")
        verify(ring !== null, control.objectName + " has a ring")
        return ring
    }

    // Reaches `control` as the keyboard does: Tab from the control before it.
    function tabTo(control) {
        const before = control.nextItemInFocusChain(false)
        before.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(control.activeFocus, control.objectName + " takes the keyboard")
    }

    function test_ringOnTheKeyboardsFocusOnly_data() {
        return [
            { tag: "ghost button", control: ghost },
            { tag: "primary button", control: primary },
            { tag: "switch", control: toggle, radius: 9 },
            { tag: "picker", control: picker },
            { tag: "icon-only button", control: iconOnly },
            { tag: "light", control: ghost, light: true }
        ]
    }

    function test_ringOnTheKeyboardsFocusOnly(row) {
        Appearance.dark = !row.light
        const control = row.control
        const ring = ringOf(control)
        const frame = [control.x, control.y, control.width, control.height]

        mouseClick(control)
        if (control === picker) {
            keyClick(Qt.Key_Escape)  // its list opened
            tryVerify(() => !picker.popup.visible)
        }
        verify(control.activeFocus)
        verify(!ring.visible, "a click shows no ring")

        tabTo(control)
        verify(ring.visible)
        verify(Qt.colorEqual(ring.border.color, Theme.accent))
        compare(ring.border.width, 2)
        // 3 pixels beyond the edge, round the control's corners, moving nothing.
        const at = ring.mapToItem(ring.parent, 0, 0)
        compare([at.x, at.y, ring.width - ring.parent.width, ring.height - ring.parent.height], [-3, -3, 6, 6])
        compare(ring.radius, (row.radius ?? 8) + 3)
        compare([control.x, control.y, control.width, control.height], frame)

        control.focus = false
        verify(!ring.visible)
    }

    // A list is one stop: the ring goes round it (inside its edge, which clips) while the
    // keyboard walks it, and leaves with a click on a row.
    function test_listRingWhileTheKeyboardWalksIt() {
        const ring = ringOf(list)
        tabTo(list)
        verify(ring.visible)
        compare(ring.parent, list)  // still while the rows scroll
        const at = ring.mapToItem(list, 0, 0)
        compare([at.x, at.y, ring.width, ring.height], [1, 1, list.width - 2, list.height - 2])

        mouseClick(findChild(list, "row-b"))
        compare(list.selection, "b")
        verify(list.activeFocus)
        verify(!ring.visible, "a click shows no ring")
        keyClick(Qt.Key_Down)
        compare(list.selection, "c")
        verify(ring.visible, "the arrow keys are the keyboard's")
        list.focus = false
        verify(!ring.visible)
    }

    // The rows of a list are no stops of their own.
    function test_rowsAreNoStops() {
        tabTo(list)
        keyClick(Qt.Key_Tab)
        verify(!list.activeFocus)
        let inList = false
        for (let item = testCase.Window.activeFocusItem; item; item = item.parent)
            inList = inList || item === list
        verify(!inList, "Tab left the list")
    }

    // An icon-only button's help shows when the keyboard reaches it, as under the pointer.
    function test_helpShowsOnTheKeyboardsFocus() {
        mouseClick(iconOnly)
        wait(help.delay + 100)
        verify(!help.visible, "a click shows no help")
        tabTo(iconOnly)
        tryVerify(() => help.opened)
        iconOnly.focus = false
        tryVerify(() => !help.visible)
        compare(iconOnly.Accessible.name, "Open in Browser")
    }
}
