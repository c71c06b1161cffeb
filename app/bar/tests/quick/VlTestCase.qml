import QtQuick
import QtTest

// A test case in which any warning fails the running test. Tests that need their own
// setup before each test write initEach() rather than init().
TestCase {
    // A TestCase is hidden by default, and so would be every item in it.
    visible: true
    when: windowShown

    function initEach() {}

    // Saves a picture of `item` as <name>.png in VELMORA_SHOT_DIR, when that is set.
    function shoot(item, name) {
        // qmllint disable unqualified
        const folder = typeof shotFolder === "string" ? shotFolder : ""
        // qmllint enable unqualified
        if (folder === "")
            return
        waitForRendering(item)
        grabImage(item).save(folder + "/" + name + ".png")
    }

    // The entries of a picker's list as shown, its list opened: "" marks a divider.
    function pickerEntries(picker) {
        mouseClick(picker)
        tryVerify(() => picker.popup.opened)
        const list = picker.popup.contentItem
        list.forceLayout()
        const entries = []
        for (let i = 0; i < picker.count; ++i) {
            tryVerify(() => list.itemAtIndex(i) !== null)
            const entry = list.itemAtIndex(i)
            entries.push(findChild(entry, "menuRowLabel").text)
            if (findChild(entry, "divider").visible)
                entries.push("")
        }
        return entries
    }

    // Clicks the entry at `index` of a picker whose list is open.
    function pickEntry(picker, index) {
        mouseClick(picker.popup.contentItem.itemAtIndex(index))
        tryVerify(() => !picker.popup.visible)
    }

    function init() {
        failOnWarning(/.?/)
        initEach()
    }
}
