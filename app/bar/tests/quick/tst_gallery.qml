import QtQuick
import QtTest
import Velmora.Bar

// The whole gallery builds without a warning in both schemes, and no text in it is ever
// read as markup.
VlTestCase {
    name: "Gallery"

    function textsOf(item, into) {
        if (item.textFormat !== undefined && item.text !== undefined)
            into.push(item)
        for (let i = 0; i < item.children.length; ++i)
            textsOf(item.children[i], into)
        return into
    }

    function test_bothSchemes_data() {
        return [{ tag: "dark", dark: true }, { tag: "light", dark: false }]
    }

    function test_bothSchemes(row) {
        Appearance.dark = row.dark
        const component = Qt.createComponent(Qt.resolvedUrl("../gallery/Gallery.qml"))
        compare(component.status, Component.Ready, component.errorString())
        const gallery = component.createObject(null)
        verify(gallery !== null)
        waitForRendering(gallery.contentItem)
        const texts = textsOf(gallery.contentItem, [])
        verify(texts.length > 50, texts.length)
        for (const text of texts.filter(t => t.text !== ""))
            compare(text.textFormat, Text.PlainText, "\"" + text.text + "\"")  // TextEdit's is the same value
        // Planted markup shows as written.
        const planted = texts.filter(t => t.text.indexOf("<i>draft</i>") >= 0)
        compare(planted.length, 1)
        gallery.destroy()
        Appearance.dark = true
    }
}
