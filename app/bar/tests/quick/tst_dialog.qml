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

    function test_returnConfirms() {
        openDialog()
        keyClick(Qt.Key_Return)
        compare(outcomes, ["accepted"])
        tryVerify(() => !dialog.visible)
    }

    function test_escapeCancels() {
        openDialog()
        keyClick(Qt.Key_Escape)
        compare(outcomes, ["rejected"])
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
