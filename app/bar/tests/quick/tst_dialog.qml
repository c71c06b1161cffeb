import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "ConfirmDialog"
    width: 600
    height: 400

    property var outcomes: []

    ConfirmDialog {
        id: dialog
        title: "Remove <b>R&D</b>?"
        message: "Its sessions stay on the server."
        confirmText: "Remove"
        destructive: true
        onAccepted: testCase.outcomes.push("accepted")
        onRejected: testCase.outcomes.push("rejected")
    }

    function initEach() {
        outcomes = []
    }

    function openDialog() {
        dialog.open()
        tryVerify(() => dialog.opened)
    }

    // The keyboard starts on Cancel, its ring shown: nothing destructive is the default.
    function test_opensWithTheKeyboardOnCancel() {
        openDialog()
        const cancel = findChild(dialog, "cancelButton")
        verify(cancel.activeFocus)
        verify(cancel.visualFocus)
        verify(findChild(cancel, "focusRing").visible)
        verify(!findChild(findChild(dialog, "destructiveButton"), "focusRing").visible)
        dialog.reject()
    }

    // Return and Enter press the button the keyboard is on; Escape cancels wherever it is, and
    // Tab goes round the two buttons.
    function test_keys_data() {
        return [
            { tag: "Return on Cancel", keys: [Qt.Key_Return], outcome: "rejected" },
            { tag: "Enter on Cancel", keys: [Qt.Key_Enter], outcome: "rejected" },
            { tag: "Escape", keys: [Qt.Key_Escape], outcome: "rejected" },
            { tag: "Tab, Return on Remove", keys: [Qt.Key_Tab, Qt.Key_Return], outcome: "accepted" },
            { tag: "Tab, Enter on Remove", keys: [Qt.Key_Tab, Qt.Key_Enter], outcome: "accepted" },
            { tag: "Tab, Escape", keys: [Qt.Key_Tab, Qt.Key_Escape], outcome: "rejected" },
            { tag: "Tab twice, Return on Cancel", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Return], outcome: "rejected" }
        ]
    }

    function test_keys(row) {
        openDialog()
        for (const key of row.keys)
            keyClick(key)
        compare(outcomes, [row.outcome])
        tryVerify(() => !dialog.visible)
    }

    function test_buttonsAndTexts() {
        openDialog()
        const texts = []
        collect(dialog.contentItem.parent, texts)
        verify(texts.indexOf("Remove <b>R&D</b>?") >= 0, texts)
        verify(texts.indexOf("Its sessions stay on the server.") >= 0, texts)
        verify(texts.indexOf("Cancel") >= 0 && texts.indexOf("Remove") >= 0, texts)
        dialog.reject()
        compare(outcomes, ["rejected"])
    }

    function collect(item, into) {
        if (item.textFormat !== undefined && item.visible) {
            compare(item.textFormat, Text.PlainText)
            into.push(item.text)
        }
        for (let i = 0; i < item.children.length; ++i)
            collect(item.children[i], into)
    }
}
