import QtQuick
import QtTest
import Velmora.Bar
import Velmora.Kit

// The Updates card for each state of the updater: its status line, which buttons it shows
// and allows, and the hint outside a release folder.
VlTestCase {
    id: testCase
    name: "UpdatesCard"
    width: 560
    height: 640

    Component {
        id: fakeUpdates
        QtObject {
            property int state: UpdateModel.Idle
            property bool busy: false
            property real progress: -1
            property string failureText: ""
            property string currentVersion: "1.2.0"
            property bool autoCheck: true
            property string newerVersion: ""
            property string newerNotes: ""
            property bool newerSkipped: false
            property bool canInstallInPlace: true
            property string moveHint: "Move Velmora to ~/.local/opt/Velmora to update."
            property var lastChecked
            property var calls: []
            // Like the model's invokable: reads no property, so a binding cannot follow it.
            readonly property var said: ({ text: "5 minutes ago" })
            function lastCheckedText() { return said.text }
            function checkForUpdates() { calls.push("check") }
            function installUpdate() { calls.push("install") }
            function skip() { calls.push("skip") }
            function openReleasePage() { calls.push("page") }
            function cancelDownload() { calls.push("cancel") }
        }
    }
    Component {
        id: cardComponent
        Rectangle {
            property alias card: card
            width: 520
            height: card.implicitHeight + 32
            color: Theme.bg
            UpdatesCard {
                id: card
                x: 16
                y: 16
                width: 488
            }
        }
    }

    function makeCard(values) {
        const updates = createTemporaryObject(fakeUpdates, testCase, values)
        const frame = createTemporaryObject(cardComponent, testCase)
        frame.card.updates = updates
        return { frame: frame, card: frame.card, updates: updates }
    }


    function test_states_data() {
        const release = { newerVersion: "1.3.0", newerNotes: "Faster sync.\nFixes." }
        return [
            { tag: "idle", values: {}, status: "", release: false, install: true, check: true },
            { tag: "checking", values: { state: UpdateModel.Checking, busy: true }, status: "Checking for updates\u2026",
              release: false, install: false, check: false },
            { tag: "up to date", values: { state: UpdateModel.UpToDate }, status: "Velmora is up to date.",
              release: false, install: true, check: true },
            { tag: "available", values: Object.assign({ state: UpdateModel.Available }, release), status: "",
              release: true, install: true, check: true },
            { tag: "downloading", values: Object.assign({ state: UpdateModel.Downloading, busy: true, progress: 0.4 }, release),
              status: "", release: true, install: false, check: false, progress: true },
            { tag: "verifying", values: Object.assign({ state: UpdateModel.Verifying, busy: true }, release),
              status: "Verifying the download\u2026", release: true, install: false, check: false },
            { tag: "ready", values: Object.assign({ state: UpdateModel.ReadyToInstall, busy: true }, release),
              status: "Preparing the update\u2026", release: true, install: false, check: false },
            { tag: "installing", values: Object.assign({ state: UpdateModel.Installing, busy: true }, release),
              status: "Relaunching\u2026", release: true, install: false, check: false },
            { tag: "failed", values: Object.assign({ state: UpdateModel.Failed,
                failureText: "The update archive could not be opened." }, release),
              status: "The update archive could not be opened.", release: true, install: true, check: true, danger: true },
        ]
    }

    function test_states(row) {
        const made = makeCard(row.values)
        const card = made.card
        compare(findChild(card, "statusRow").visible, row.status !== "")
        compare(findChild(card, "statusText").text, row.status)
        if (row.status !== "")
            compare(findChild(card, "statusText").color, row.danger ? Theme.danger : Theme.ink3)
        compare(findChild(card, "releaseBlock").visible, row.release)
        compare(findChild(card, "downloadProgress").visible, row.progress === true)
        compare(findChild(card, "installButton").enabled, row.install)
        compare(findChild(card, "skipButton").enabled, row.install)
        verify(findChild(card, "releaseNotesButton").enabled)
        compare(findChild(card, "checkButton").enabled, row.check)
        compare(findChild(card, "currentVersion").text, "1.2.0")
        compare(findChild(card, "lastChecked").text, "5 minutes ago")
    }

    function test_aCheckThatAnswersShowsItsTimeAtOnce() {
        const made = makeCard({ state: UpdateModel.Available, newerVersion: "1.3.0" })
        made.updates.said.text = "Just now"
        made.updates.lastChecked = new Date()
        compare(findChild(made.card, "lastChecked").text, "Just now")
    }

    function test_buttonsCallTheModel() {
        const made = makeCard({ state: UpdateModel.Available, newerVersion: "1.3.0" })
        for (const name of ["installButton", "skipButton", "releaseNotesButton", "checkButton"])
            mouseClick(findChild(made.card, name))
        compare(made.updates.calls, ["install", "skip", "page", "check"])
        mouseClick(findChild(findChild(made.card, "autoCheckRow"), "switch"))
        compare(made.updates.autoCheck, false)
    }

    function test_cancelSitsByTheProgressBar() {
        const made = makeCard({ state: UpdateModel.Downloading, busy: true, progress: 0.5, newerVersion: "1.3.0" })
        const fill = findChild(made.card, "progressFill")
        fuzzyCompare(fill.width, fill.parent.width * 0.5, 1)
        mouseClick(findChild(made.card, "cancelDownloadButton"))
        compare(made.updates.calls, ["cancel"])
    }

    function test_releaseTexts_data() {
        return [
            { tag: "skipped", values: { newerSkipped: true }, skipped: true },
            // Markup in the notes is text to read, never drawn.
            { tag: "markup stays text", values: { newerNotes: "<b>bold</b> & more" }, skipped: false,
              notes: [{ kind: "markdownParagraph", text: "<b>bold</b> & more" }] },
            // Markdown is read as Markdown: a list shows as a list, not as "- one".
            { tag: "a list", values: { newerNotes: "Fixes:\n\n- one\n- two" }, skipped: false,
              notes: [{ kind: "markdownParagraph", text: "Fixes:" }, { kind: "markdownBullet", text: "one" },
                      { kind: "markdownBullet", text: "two" }] },
            { tag: "pre-release", values: { newerVersion: "2.0.0-beta.1" }, skipped: false },
        ]
    }

    // The blocks of the notes, top to bottom: their kind and the text they show.
    function shownNotes(notes) {
        const blocks = []
        const visit = (item) => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.objectName === "markdownParagraph" || child.objectName === "markdownBullet") {
                    const at = child.mapToItem(notes, 0, 0)
                    blocks.push({ y: at.y, kind: child.objectName, text: child.getText(0, child.length) })
                }
                visit(child)
            }
        }
        visit(notes.contentItem)
        return blocks.sort((a, b) => a.y - b.y).map((block) => ({ kind: block.kind, text: block.text }))
    }

    function test_releaseTexts(row) {
        const made = makeCard(Object.assign({ state: UpdateModel.Available, newerVersion: "1.3.0" }, row.values))
        compare(findChild(made.card, "releaseTitle").text, "Version " + made.updates.newerVersion + " is available")
        compare(findChild(made.card, "skippedNotice").visible, row.skipped)
        const notes = findChild(made.card, "releaseNotes")
        compare(notes.visible, row.notes !== undefined)
        if (row.notes !== undefined) {
            waitForItemPolished(notes)
            tryVerify(() => notes.height > 0 && notes.height >= notes.contentHeight, 1000, "the notes are shown whole")
            compare(shownNotes(notes), row.notes)
        }
    }

    function test_outsideAReleaseFolderTheHintReplacesTheButtons() {
        const made = makeCard({ state: UpdateModel.Available, newerVersion: "1.3.0", canInstallInPlace: false })
        verify(!findChild(made.card, "installButtons").visible)
        verify(findChild(made.card, "moveHint").visible)
        compare(findChild(made.card, "moveHintText").text, "Move Velmora to ~/.local/opt/Velmora to update.")
        // The release page is where the new version is downloaded: the button says so.
        const download = findChild(made.card, "downloadPageButton")
        compare(download.text, "Open Download Page")
        mouseClick(download)
        compare(made.updates.calls, ["page"])
    }

    function test_grabs_data() {
        const release = { newerVersion: "1.3.0",
                          newerNotes: "Faster sync of large projects.\n\n- The tray shows the last error.\n- **Sign-in** survives a restart." }
        return [
            { tag: "idle", values: {} },
            { tag: "available", values: Object.assign({ state: UpdateModel.Available }, release) },
            { tag: "downloading", values: Object.assign({ state: UpdateModel.Downloading, busy: true, progress: 0.62 }, release) },
            { tag: "ready", values: Object.assign({ state: UpdateModel.ReadyToInstall, busy: true }, release) },
            { tag: "failed", values: Object.assign({ state: UpdateModel.Failed,
                failureText: "The downloaded file does not match its published checksum, so nothing was installed. Try the download again." }, release) },
            { tag: "not-installable", values: Object.assign({ state: UpdateModel.Available, canInstallInPlace: false }, release) },
        ]
    }

    // Pictures of the card for a person to look at, when the run names a folder for them.
    function test_grabs(row) {
        const made = makeCard(row.values)
        waitForRendering(made.frame)
        const folder = typeof shotFolder === "string" ? shotFolder : ""
        let saved = false
        made.frame.grabToImage(result => { saved = folder === "" || result.saveToFile(folder + "/updates-" + row.tag + ".png") })
        tryVerify(() => saved, 5000)
    }
}
