import QtQuick

// The name a screen reader says for a control whose label is its own content (a list row, a
// source under an answer): the texts shown inside `of`, in order, joined by commas. A text
// that is only a separator dot says nothing, and one that starts or ends with one loses it.
// It follows the texts as they change and as they show or hide.
QtObject {
    property Item of

    readonly property string text: shownTexts(of).join(", ")

    function shownTexts(item) {
        if (!item || !item.visible)
            return []
        if (item instanceof Text || item instanceof TextEdit) {
            const words = String(item.text).replace(/^[\s\u00b7]+|[\s\u00b7]+$/g, "")
            return words === "" ? [] : [words]
        }
        let texts = []
        for (let i = 0; i < item.children.length; ++i)
            texts = texts.concat(shownTexts(item.children[i]))
        return texts
    }
}
