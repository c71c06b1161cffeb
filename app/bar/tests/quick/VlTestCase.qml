import QtQuick
import QtTest

// A test case in which any warning fails the running test. Tests that need their own
// setup before each test write initEach() rather than init().
TestCase {
    // A TestCase is hidden by default, and so would be every item in it.
    visible: true
    when: windowShown

    function initEach() {}

    function init() {
        failOnWarning(/.?/)
        initEach()
    }
}
