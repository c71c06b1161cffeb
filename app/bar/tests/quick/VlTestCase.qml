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

    function init() {
        failOnWarning(/.?/)
        initEach()
    }
}
