import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// Scopes a page to one project or to all: "All Projects" (the empty text), a divider when
// there are names, then one entry per name. `selection` is the owner's; a choice comes back
// through `chosen`. `labels`, when given, are the entries' texts in the order of `names`.
VlPicker {
    id: root

    property string selection
    property var names: []
    property var labels: []
    // The help shown on hover; none when empty.
    property string help: "Scope to one project"

    signal chosen(string name)

    // The entry of the selection: none when the names no longer hold it.
    function entryOf(selection) {
        if (selection === "")
            return 0
        const at = root.names.indexOf(selection)
        return at < 0 ? -1 : at + 1
    }

    objectName: "projectPicker"
    iconName: "folder"
    font: Theme.textFont(12)
    // Sized by its entries within a toolbar's room.
    least: 150
    greatest: 260
    // In a crowded toolbar it gives way down to its least.
    Layout.fillWidth: true
    Layout.minimumWidth: least
    // Rounded up: the layout rounds a fractional width down, which would cut the entry shown.
    Layout.maximumWidth: Math.ceil(implicitWidth)
    model: {
        const entries = ["All Projects"]
        for (let i = 0; i < root.names.length; ++i)
            entries.push(root.labels[i] ?? root.names[i])
        return entries
    }
    dividerAfter: root.names.length > 0 ? 0 : -1
    // The choice stays shown even when a later list no longer holds it.
    currentIndex: root.entryOf(root.selection)
    displayText: root.selection === "" ? "All Projects" : root.selection
    Accessible.name: "Project"
    onActivated: (index) => {
        currentIndex = Qt.binding(() => root.entryOf(root.selection))
        root.chosen(index === 0 ? "" : root.names[index - 1])
    }

    VlToolTip {
        shown: root.hovered && !root.popup.visible
        withKeyboardFocus: !root.popup.visible
        delay: 600
        text: root.help
    }
}
