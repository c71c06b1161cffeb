import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    name: "Theme"

    Text {
        id: sample
        text: "Velmora"
    }

    function cleanup() {
        Appearance.dark = true
    }

    function test_tokens_data() {
        return [
            { tag: "bg", dark: "#070f11", light: "#f2f8f8" },
            { tag: "bg2", dark: "#0c1719", light: "#fbfefe" },
            { tag: "bg3", dark: "#142023", light: "#e6efee" },
            { tag: "ink", dark: "#e9f0f0", light: "#101d21" },
            { tag: "ink2", dark: "#b4c0c2", light: "#3c4b4e" },
            { tag: "ink3", dark: "#8e9b9e", light: "#4f5e62" },
            { tag: "line", dark: "#2e3a3e", light: "#c2cdcd" },
            { tag: "line2", dark: "#1c272a", light: "#d7e0e0" },
            { tag: "fieldLine", dark: "#57666a", light: "#7c898b" },
            { tag: "accent", dark: "#56f1b0", light: "#00704e" },
            { tag: "accentInk", dark: "#001d10", light: "#f6fefa" },
            { tag: "accentSoft", dark: "#56f1b0", light: "#00704e", darkAlpha: 0.13, lightAlpha: 0.10 },
            { tag: "project", dark: "#bdb2e6", light: "#694b96" },
            { tag: "decision", dark: "#e7ca8d", light: "#a36e09" },
            { tag: "customer", dark: "#edaaa4", light: "#a04034" },
            { tag: "warn", dark: "#e7ca8d", light: "#a36e09" },
            { tag: "danger", dark: "#edaaa4", light: "#a04034" }
        ]
    }

    function hex(c) {
        return Qt.rgba(c.r, c.g, c.b, 1).toString()
    }

    function test_tokens(row) {
        for (const scheme of ["dark", "light"]) {
            Appearance.dark = scheme === "dark"
            const value = Theme[row.tag]
            compare(hex(value), row[scheme], scheme)
            const alpha = row[scheme + "Alpha"] === undefined ? 1 : row[scheme + "Alpha"]
            fuzzyCompare(value.a, alpha, 0.005, scheme + " alpha")
        }
    }

    function test_warnAndDangerAreTheCategoryColours() {
        for (const dark of [true, false]) {
            Appearance.dark = dark
            verify(Qt.colorEqual(Theme.warn, Theme.decision))
            verify(Qt.colorEqual(Theme.danger, Theme.customer))
        }
    }

    function test_theThreeFamiliesAreRegistered() {
        compare(Fonts.available, ["Bricolage Grotesque", "Hanken Grotesk", "JetBrains Mono"])
        verify(Fonts.display.startsWith("Bricolage Grotesque"), Fonts.display)
        compare(Fonts.text, "Hanken Grotesk")
        compare(Fonts.mono, "JetBrains Mono")
    }

    function test_textIsDrawnInTheRoleFamilyAtTheLogicalSize_data() {
        return [
            { tag: "display 16 semibold", role: "display", size: 16, weight: Font.DemiBold },
            { tag: "text 13", role: "text", size: 13, weight: Font.Normal },
            { tag: "text 13.5 semibold", role: "text", size: 13.5, weight: Font.DemiBold },
            { tag: "mono 10.5 medium", role: "mono", size: 10.5, weight: Font.Medium }
        ]
    }

    function test_textIsDrawnInTheRoleFamilyAtTheLogicalSize(row) {
        sample.font = Theme[row.role + "Font"](row.size, row.weight)
        compare(sample.fontInfo.family, Fonts[row.role], "no fallback")
        compare(sample.fontInfo.weight, row.weight)
        fuzzyCompare(sample.font.pointSize / Fonts.pointsPerPixel, row.size, 0.001)
        if (Number.isInteger(row.size))
            compare(sample.fontInfo.pixelSize, row.size)
    }

    Component {
        id: titleMaker
        VlTitle { text: "Settings" }
    }

    // Page titles (30), large figures (26), pane titles (19) and the placeholders' and the
    // wordmark's titles (16) are one family: the display face, at the title's weight.
    function test_everyTitleSizeDrawsInTheDisplayFace_data() {
        return [{ tag: "30", size: 30 }, { tag: "26", size: 26 }, { tag: "19", size: 19 }, { tag: "16", size: 16 }]
    }

    function test_everyTitleSizeDrawsInTheDisplayFace(row) {
        const title = createTemporaryObject(titleMaker, this, { size: row.size })
        compare(title.fontInfo.family, Fonts.display, "no fallback at " + row.size)
        compare(title.fontInfo.weight, Font.DemiBold)
        compare(title.fontInfo.pixelSize, row.size)
        const pane = createTemporaryObject(titleMaker, this, { size: 19 })
        compare(title.fontInfo.family, pane.fontInfo.family)
        compare(title.fontInfo.styleName, pane.fontInfo.styleName)
    }

    function test_extraFontMembers() {
        const f = Theme.monoFont(10.5, Font.Medium, { letterSpacing: 1.4, capitalization: Font.AllUppercase })
        fuzzyCompare(f.letterSpacing, 1.4, 0.02)  // kept in 1/64 pixel steps
        compare(f.capitalization, Font.AllUppercase)
        compare(Theme.textFont(14).weight, Font.Normal)
    }
}
