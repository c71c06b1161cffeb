import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "SignIn"
    width: 720
    height: 560

    // Stands in for the workspace model: its sign-in members, and the calls made.
    QtObject {
        id: model

        property bool signInWaiting: false
        property bool signInFailed: false
        property string signInCode
        property url signInURL
        property string signInError
        property string authProblem
        property string keyringProblem
        property var calls: []

        function startSignIn() { calls = calls.concat(["start"]) }
        function cancelSignIn() { calls = calls.concat(["cancel"]) }
        function importCLISignIn() { calls = calls.concat(["import"]) }
        function openSignInPage() { calls = calls.concat(["open"]) }
        function retryKeyring() { calls = calls.concat(["retryKeyring"]) }
    }

    // The page's own background, for the pictures.
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }
    SignInView {
        id: view
        anchors.fill: parent
        workspace: model
    }

    function part(name) { return findChild(view, name) }

    function shown() {
        const parts = []
        for (const name of ["problem", "keyring", "waiting", "openAgain", "cancel", "buttons", "error"])
            if (part(name).visible)
                parts.push(name)
        return parts
    }

    function initEach() {
        model.signInWaiting = false
        model.signInFailed = false
        model.signInCode = ""
        model.signInURL = ""
        model.signInError = ""
        model.authProblem = ""
        model.keyringProblem = ""
        model.calls = []
    }

    function test_partsPerState_data() {
        return [
            { tag: "idle", waiting: false, failed: false, url: "", problem: "", shown: ["buttons"] },
            { tag: "idle after a refused sign-in", waiting: false, failed: false, url: "",
              problem: "Velmora refused the saved sign-in. Sign in again.", shown: ["problem", "buttons"] },
            { tag: "waiting with a link", waiting: true, failed: false, url: "https://x.test/device", problem: "",
              shown: ["waiting", "openAgain", "cancel"] },
            { tag: "waiting without a link", waiting: true, failed: false, url: "", problem: "",
              shown: ["waiting", "cancel"] },
            { tag: "failed", waiting: false, failed: true, url: "", problem: "", shown: ["buttons", "error"] },
            // A saved sign-in the keyring would not give: not simply signed out.
            { tag: "keyring locked", waiting: false, failed: false, url: "", problem: "",
              keyring: "Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try "
                       + "again.", shown: ["keyring", "buttons"] },
            { tag: "keyring locked while waiting", waiting: true, failed: false, url: "", problem: "",
              keyring: "Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try "
                       + "again.", shown: ["waiting", "cancel"] }
        ]
    }

    function test_partsPerState(row) {
        model.signInWaiting = row.waiting
        model.signInFailed = row.failed
        model.signInURL = row.url
        model.authProblem = row.problem
        model.keyringProblem = row.keyring || ""
        model.signInCode = "ABCD-EFGH"
        model.signInError = "Sign-in was declined."
        compare(shown(), row.shown)
        if (row.problem !== "")
            compare(part("problem").text, row.problem)
        if (row.failed)
            compare(part("error").text, "Sign-in was declined.")
        if (row.shown.includes("keyring"))
            compare(part("keyringProblem").text, row.keyring)
        shoot(view, "signin-" + row.tag.replace(/ /g, "-"))
    }

    function test_buttonsCallTheModel_data() {
        return [
            { tag: "browser", waiting: false, button: "browser", call: "start" },
            { tag: "the CLI's sign-in", waiting: false, button: "cli", call: "import" },
            { tag: "open the page again", waiting: true, button: "openAgain", call: "open" },
            { tag: "read the keyring again", waiting: false, button: "tryKeyringAgain", call: "retryKeyring" },
            { tag: "cancel", waiting: true, button: "cancel", call: "cancel" }
        ]
    }

    function test_buttonsCallTheModel(row) {
        model.signInWaiting = row.waiting
        model.keyringProblem = "Your keyring is locked."

        model.signInURL = "https://x.test/device"
        const button = part(row.button)
        waitForRendering(view)  // the layouts placed the buttons just shown
        verify(button.visible && button.width > 0)
        mouseClick(button)
        compare(model.calls, [row.call])
    }

    function test_returnStartsOnlyWhileTheButtonsShow_data() {
        return [
            { tag: "buttons", waiting: false, calls: ["start"] },
            { tag: "code", waiting: true, calls: [] }
        ]
    }

    function test_returnStartsOnlyWhileTheButtonsShow(row) {
        model.signInWaiting = row.waiting
        part("controls").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(model.calls, row.calls)
    }

    // The code is text the user copies; server and keyring texts are never markup.
    function test_theCodeIsSelectableAndTextsStayLiteral() {
        model.signInWaiting = true
        model.signInCode = "<b>AB&CD</b>"
        const code = part("code")
        code.selectAll()
        compare(code.selectedText, "<b>AB&CD</b>")
        compare(code.length, "<b>AB&CD</b>".length)  // drawn as typed, not as markup
        model.signInWaiting = false
        model.signInFailed = true
        model.signInError = "<img src=x>&amp;"
        model.authProblem = "<i>Design</i>"
        compare(part("error").text, "<img src=x>&amp;")
        compare(part("problem").text, "<i>Design</i>")
    }
}
