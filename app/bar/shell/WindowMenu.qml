pragma ComponentBehavior: Bound

import QtQuick
import Velmora.Bar

// The window's own menu: the window's commands (New Note, Search, Go), then the tray menu's
// entries, less the one that opens this window, in the window's colours, each with the key
// that does the same where it has one. Choosing a command of the window says so; choosing a
// tray entry asks the tray menu's model to act, and a switch or a choice then shows the
// model's value, never the click's. The entries are made when the menu first opens, and the
// tray's are updated in place while the menu keeps its shape.
VlMenu {
    id: root

    // The tray menu's model: windowItems, rebuild(), trigger(id), menuChanged(shapeChanged).
    property var model
    // The window's own entries, shaped as the tray's (WindowTables.windowCommands).
    property var commands: []
    property bool made: false

    // A command of the window was chosen: its id.
    signal commandChosen(string id)

    // Where the tray's entries start, after the window's commands and their separator.
    readonly property int trayStart: commands.length > 0 ? commands.length + 1 : 0

    function make() {
        for (let i = count - 1; i >= 0; --i) {
            const item = itemAt(i)
            if (item.subMenu)
                removeMenu(item.subMenu)  // and destroyed, with its own entries
            else
                removeItem(item)
        }
        fill(root, commands, true)
        if (commands.length > 0)
            root.addItem(separatorMaker.createObject(root.contentItem))
        fill(root, model ? model.windowItems : [], false)
        made = true
    }

    // The entries go to the menus' own lists, which own them: the script engine's collector
    // never takes them while a menu is closed. `own`: the window's commands, not the tray's.
    function fill(menu, entries, own) {
        for (const entry of entries) {
            if (entry.kind === "separator") {
                menu.addItem(separatorMaker.createObject(menu.contentItem))
            } else if (entry.kind === "submenu") {
                const submenu = submenuMaker.createObject(menu)
                fill(submenu, entry.children, own)
                menu.addMenu(submenu)
                showSubmenuEntry(menu.itemAt(menu.count - 1), entry)
            } else {
                menu.addItem(entryMaker.createObject(menu.contentItem, { entry: entry, own: own }))
            }
        }
    }

    // Same shape: every entry from `first` on takes its new texts and marks.
    function refresh(menu, entries, first) {
        for (let i = 0; i < entries.length && first + i < menu.count; ++i) {
            const item = menu.itemAt(first + i)
            if (entries[i].kind === "submenu") {
                showSubmenuEntry(item, entries[i])
                refresh(item.subMenu, entries[i].children, 0)
            } else if (entries[i].kind !== "separator") {
                item.entry = entries[i]
            }
        }
    }

    // The entry that opens a submenu is made by the menu; it takes the submenu's label here,
    // never as the stock text (which reads markup).
    function showSubmenuEntry(item, entry) {
        item.label = Design.mnemonicText(entry.label)
        item.listed = entry.visible
        item.enabled = entry.enabled
    }

    onAboutToShow: {
        // Lines such as "4 minutes ago" age while nothing changes.
        if (model)
            model.rebuild()
        if (!made)
            make()
    }
    onModelChanged: made = false
    onCommandsChanged: made = false

    Connections {
        target: root.model
        enabled: root.made
        function onMenuChanged(shapeChanged) {
            if (shapeChanged)
                root.make()
            else
                root.refresh(root, root.model.windowItems, root.trayStart)
        }
    }

    Component {
        id: separatorMaker
        VlMenuSeparator {}
    }
    Component {
        id: submenuMaker
        VlMenu {}
    }
    Component {
        id: entryMaker
        VlMenuItem {
            id: item
            property var entry
            property bool own: false
            objectName: "windowMenuEntry"
            label: Design.mnemonicText(entry.label)
            shortcut: entry.shortcut ?? ""
            // Lines only inform: they show greyed, as disabled entries.
            enabled: entry.enabled && entry.kind !== "line"
            listed: entry.visible
            checkable: entry.kind === "switch" || entry.kind === "choice"
            exclusive: entry.kind === "choice"
            checked: entry.checked
            onTriggered: {
                if (item.own) {
                    root.commandChosen(item.entry.id)
                    return
                }
                checked = Qt.binding(() => item.entry.checked)
                root.model.trigger(entry.id)
            }
            // The whole text of a label shortened for the menu.
            VlToolTip {
                shown: item.highlighted
                text: item.entry.toolTip
            }
        }
    }
}
