import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "Components"
    width: 600
    height: 400

    property bool launchAtLogin: false
    property var asked: []

    Column {
        id: column
        spacing: 8
        Tag { id: tinted; text: "project"; style: Tag.Style.Tinted; tint: Theme.project }
        Tag { id: dashed; text: "auto" }
        Tag { id: accentTag; text: "default"; style: Tag.Style.Accent; iconName: "check-seal" }
        GhostButton { id: ghost; text: "R&&D && More" }
        PrimaryButton { id: named; plainText: "<b>R&D</b> && co" }
        GhostButton { id: destructive; text: "Remove"; destructive: true }
        PrimaryButton { id: primary; text: "Sign In" }
        PaneHeader { id: header; width: 400; title: "Title" }
        SettingsRow { id: settingsRow; width: 400; title: "Server" }
        ToggleRow {
            id: toggleRow
            width: 400
            title: "Launch at Login"
            checked: testCase.launchAtLogin
            onToggled: (on) => testCase.asked.push(on)  // the owner refuses: its value stays
        }
        Notice { id: notice; text: "Careful" }
        Notice { id: wideNotice; width: 440; text: "The opt-in file was written by a newer velmora." }
        BrandMark { id: mark20; size: 20 }
        BrandMark { id: mark30; size: 30 }
        StatusDot { id: dot; glow: true }
    }

    // One of each of our buttons, for the keys that press them; each counts what it heard.
    // Below the window's edge, out of the other tests' pointer: only keys reach them.
    Row {
        id: pressables
        y: testCase.height
        spacing: 8
        property var heard: []
        function hear(what) { heard = heard.concat([what]) }
        GhostButton { id: ghostKey; text: "Ghost"; onClicked: pressables.hear("ghost") }
        PrimaryButton { id: primaryKey; text: "Primary"; onClicked: pressables.hear("primary") }
        GhostButton {
            id: checkableKey
            text: "Only"
            checkable: true
            onToggled: pressables.hear("toggled " + checked)
        }
        VlSwitch { id: switchKey; label: "On"; onToggled: pressables.hear("switch " + checked) }
        VlDisclosure { id: disclosureKey; label: "More"; onToggled: (open) => pressables.hear("open " + open) }
        VlSegmented {
            id: segmentedKey
            name: "range"
            value: 7
            choices: [{ text: "7 days", value: 7 }, { text: "30 days", value: 30 }]
            onChosen: (value) => pressables.hear("chosen " + value)
        }
        VlPicker {
            id: pickerKey
            model: ["one", "two"]
            Connections {
                target: pickerKey.popup
                function onOpened() { pressables.hear("list") }
            }
        }
    }
    Component {
        id: pageColumnComponent
        PageColumn {
            greatest: 300
            Rectangle { objectName: "cell"; Layout.fillWidth: true; implicitHeight: 40 }
        }
    }
    Component {
        id: pickerComponent
        VlPicker { model: ["short", "an-entry-with-nowhere-to-break-".repeat(10)] }
    }

    function cleanup() {
        Appearance.dark = true
    }

    // Return and Enter press the button that has the keyboard, as Space does: once each,
    // on release, a switch toggling as it would, a picker opening its list.
    function test_returnAndEnterPressTheFocusedButton_data() {
        const buttons = [
            { name: "ghost", item: ghostKey, heard: ["ghost"] },
            { name: "primary", item: primaryKey, heard: ["primary"] },
            { name: "checkable ghost", item: checkableKey, heard: ["toggled true"] },
            { name: "switch", item: switchKey, heard: ["switch true"] },
            { name: "disclosure", item: findChild(disclosureKey, "disclosureLabel"), heard: ["open true"] },
            { name: "segment", item: findChild(segmentedKey, "range30"), heard: ["chosen 30"] },
            { name: "picker", item: pickerKey, heard: ["list"] }
        ]
        const rows = []
        for (const button of buttons) {
            for (const key of [{ name: "Return", code: Qt.Key_Return }, { name: "Enter", code: Qt.Key_Enter }])
                rows.push({ tag: button.name + " " + key.name, item: button.item, key: key.code, heard: button.heard })
        }
        return rows
    }

    function test_returnAndEnterPressTheFocusedButton(row) {
        checkableKey.checked = false
        switchKey.checked = false
        disclosureKey.open = false
        pressables.heard = []
        row.item.forceActiveFocus(Qt.TabFocusReason)
        keyPress(row.key)
        verify(row.item.down, "held down like Space")
        compare(pressables.heard, [])
        keyRelease(row.key)
        tryCompare(pressables, "heard", row.heard)
        pickerKey.popup.close()
    }

    // A wide page keeps its column at its greatest width, centred; a narrow one gives it all
    // but its margins.
    function test_aPageColumnKeepsItsGreatestWidthCentred_data() {
        return [{ tag: "wide", width: 1000 }, { tag: "narrow", width: 200 }]
    }

    function test_aPageColumnKeepsItsGreatestWidthCentred(row) {
        const page = createTemporaryObject(pageColumnComponent, testCase, { width: row.width, height: 300 })
        waitForItemPolished(page)
        const cell = findChild(page, "cell")
        compare(cell.width, Math.min(300, page.availableWidth - 48))
        const left = cell.mapToItem(page, 0, 0).x
        verify(left >= 24)
        verify(Math.abs(left - (page.availableWidth - left - cell.width)) <= 1, "as much room on either side")
    }

    // A long entry shows elided in its middle rather than stretch the picker past its greatest
    // width, nor its list past a sensible one.
    function test_aLongEntryKeepsThePickerWithinItsGreatestWidth() {
        const picker = createTemporaryObject(pickerComponent, testCase)
        compare(picker.implicitWidth, 320)
        picker.popup.open()
        tryVerify(() => picker.popup.opened)
        verify(picker.popup.width <= 480, picker.popup.width)
        picker.popup.close()
        tryVerify(() => !picker.popup.visible)
    }

    function test_tagStyles() {
        verify(findChild(tinted, "fill").visible)
        fuzzyCompare(findChild(tinted, "fill").color.a, 0.14, 0.005)
        verify(!findChild(tinted, "outline").visible && !findChild(tinted, "dashes").visible)
        verify(findChild(dashed, "dashes").visible && !findChild(dashed, "fill").visible)
        verify(findChild(accentTag, "outline").visible && !findChild(accentTag, "fill").visible)
        verify(Qt.colorEqual(accentTag.foreground, Theme.accent))
        verify(Qt.colorEqual(dashed.foreground, Theme.ink3))
        verify(Qt.colorEqual(tinted.foreground, Theme.project))
        compare(tinted.implicitHeight, tinted.height)  // never stretched
    }

    function test_ghostLightsUnderThePointerOnlyWhenEnabled() {
        verify(Qt.colorEqual(ghost.background.border.color, Theme.line))
        mouseMove(ghost)
        tryVerify(() => ghost.live)
        verify(Qt.colorEqual(ghost.background.border.color, Theme.accent))
        fuzzyCompare(ghost.background.color.a, 0.12, 0.005)
        ghost.enabled = false
        verify(!ghost.live)
        verify(Qt.colorEqual(ghost.background.border.color, Theme.line))
        compare(ghost.opacity, 0.4)
        ghost.enabled = true
        mouseMove(destructive)
        tryVerify(() => destructive.live)
        verify(Qt.colorEqual(destructive.background.border.color, Theme.danger))
        mouseMove(testCase, 590, 390)
    }

    // Our labels write "&&" for one ampersand, and the spoken name says what is shown; a
    // name from outside is shown and spoken exactly as given.
    function test_buttonTextAndNameShowOneAmpersand_data() {
        return [
            { tag: "own label", button: ghost, shown: "R&D & More" },
            { tag: "outside text", button: named, shown: "<b>R&D</b> && co" }
        ]
    }

    function test_buttonTextAndNameShowOneAmpersand(row) {
        const texts = []
        collectTexts(row.button, texts)
        compare(texts, [row.shown])
        compare(row.button.Accessible.name, row.shown)
    }

    function collectTexts(item, into) {
        if (item.text !== undefined && item.textFormat !== undefined && item.visible)
            into.push(item.text)
        for (let i = 0; i < item.children.length; ++i)
            collectTexts(item.children[i], into)
    }

    function test_primaryDimmedWhenDisabled() {
        compare(primary.opacity, 1)
        primary.enabled = false
        compare(primary.opacity, 0.4)
        primary.enabled = true
    }

    function test_paneHeaderShowsEyebrowWhenGivenAndDetailWhenNotEmpty() {
        const texts = []
        collectTexts(header, texts)
        compare(texts, ["Title"])
        header.eyebrow = ""
        header.detail = ""
        texts.length = 0
        collectTexts(header, texts)
        compare(texts, ["", "Title"])
        header.detail = "Detail"
        texts.length = 0
        collectTexts(header, texts)
        compare(texts, ["", "Title", "Detail"])
    }

    function test_settingsRowWithoutNote() {
        const texts = []
        collectTexts(settingsRow, texts)
        compare(texts, ["Server"])
    }

    function test_toggleShowsTheOwnersValue() {
        const control = findChild(toggleRow, "switch")
        compare(control.checked, false)
        mouseClick(control)
        compare(asked, [true])
        compare(control.checked, false)  // the owner kept it off
        launchAtLogin = true
        compare(control.checked, true)
        launchAtLogin = false
    }

    function test_noticeTakesTheWidthItsTextNeeds() {
        let text = null
        for (let i = 0; i < wideNotice.children.length; ++i)
            if (wideNotice.children[i].selectByMouse !== undefined)
                text = wideNotice.children[i]
        verify(text !== null)
        compare(text.lineCount, 1)
        verify(text.width < 440 - 12 - 7)
        wideNotice.text = "A longer notice that cannot fit on one line of this width, so it wraps onto a second one."
        tryCompare(text, "lineCount", 2)
    }

    function test_noticeColours() {
        verify(Qt.colorEqual(notice.tint, Theme.warn))
        notice.kind = Notice.Kind.Error
        verify(Qt.colorEqual(notice.tint, Theme.danger))
    }

    function test_markRingAndGlow() {
        compare(findChild(mark20, "ring").border.width, 1.5)
        compare(findChild(mark30, "ring").border.width, 2)
        fuzzyCompare(findChild(mark20, "dot").width, 6.4, 0.001)
        verify(findChild(mark20, "glow").visible)
        verify(findChild(dot, "glow").visible)
        Appearance.dark = false
        verify(!findChild(mark20, "glow").visible)
        verify(!findChild(dot, "glow").visible)  // no glow in the light scheme
    }

    // The glows come and go with the scheme, the dot's reaching beyond it; nothing moves.
    function test_glowsNeverMoveLayout() {
        const owners = [mark20, mark30, dot]
        const layout = () => owners.map(item => {
            const p = item.mapToItem(column, 0, 0)
            return [p.x, p.y, item.width, item.height].join(",")
        }).concat([column.implicitWidth + "x" + column.implicitHeight])
        verify(findChild(dot, "glow").width > dot.width)  // drawn beyond its owner
        const dark = layout()
        Appearance.dark = false
        compare(layout(), dark)
        Appearance.dark = true
        compare(layout(), dark)
    }

    function test_windowChromeColoursItsWindow() {
        const window = createTemporaryQmlObject(
            "import QtQuick; import Velmora.Bar; Window { color: 'red'; WindowChrome {} }", testCase)
        verify(Qt.colorEqual(window.color, Theme.bg))
        Appearance.dark = false
        verify(Qt.colorEqual(window.color, "#f2f8f8"))
        const loose = createTemporaryQmlObject("import Velmora.Bar; WindowChrome {}", testCase)
        verify(loose !== null)  // outside a window it does nothing
    }
}
