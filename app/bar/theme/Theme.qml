pragma Singleton
import QtQuick
import Velmora.Bar

// The app's colours and type. Every view takes its colours and fonts from here; each
// colour has a dark and a light value and follows Appearance.dark.
QtObject {
    readonly property bool dark: Appearance.dark

    readonly property color bg: dark ? "#070f11" : "#f2f8f8"
    readonly property color bg2: dark ? "#0c1719" : "#fbfefe"
    readonly property color bg3: dark ? "#142023" : "#e6efee"
    readonly property color ink: dark ? "#e9f0f0" : "#101d21"
    readonly property color ink2: dark ? "#b4c0c2" : "#3c4b4e"
    readonly property color ink3: dark ? "#8e9b9e" : "#4f5e62"
    readonly property color line: dark ? "#2e3a3e" : "#c2cdcd"
    readonly property color line2: dark ? "#1c272a" : "#d7e0e0"
    readonly property color fieldLine: dark ? "#57666a" : "#7c898b"
    readonly property color accent: dark ? "#56f1b0" : "#00704e"
    readonly property color accentInk: dark ? "#001d10" : "#f6fefa"
    readonly property color accentSoft: dark ? Qt.rgba(0x56 / 255, 0xf1 / 255, 0xb0 / 255, 0.13)
                                             : Qt.rgba(0x00 / 255, 0x70 / 255, 0x4e / 255, 0.10)
    readonly property color project: dark ? "#bdb2e6" : "#694b96"
    readonly property color decision: dark ? "#e7ca8d" : "#a36e09"
    readonly property color customer: dark ? "#edaaa4" : "#a04034"
    readonly property color warn: decision
    readonly property color danger: customer

    // Fonts by role, at a size in logical pixels; `extra` adds font members such as
    // letterSpacing or capitalization. A role whose family is missing uses the system's
    // general font (monospaced for mono) at the same size and weight.
    function displayFont(size, weight, extra) {
        return fontOf(Fonts.display, size, weight, extra)
    }
    function textFont(size, weight, extra) {
        return fontOf(Fonts.text, size, weight, extra)
    }
    function monoFont(size, weight, extra) {
        return fontOf(Fonts.mono, size, weight, extra)
    }

    function fontOf(family, size, weight, extra) {
        const f = Qt.font({ family: family, weight: weight === undefined ? Font.Normal : weight })
        // Set apart: the map form of Qt.font() keeps only whole points.
        f.pointSize = size * Fonts.pointsPerPixel
        if (extra)
            for (const key in extra)
                f[key] = extra[key]
        return f
    }

    // An icon of ours in `tint`, for Image sources.
    function iconSource(name, tint) {
        return "image://icon/" + name + "/" + String(tint).substring(1)
    }
}
