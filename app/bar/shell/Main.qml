pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Velmora.Kit
import Velmora.Bar

// The main window: the sidebar with its pages and footers, and the page of the router's
// destination. The shortcuts ask the router, or the app through `requests`. A page
// opened by a click or by Ctrl+1…8 takes the keyboard; one reached by walking the sidebar
// with the arrow keys leaves it in the sidebar.
Window {
    id: window

    // The app's models; the router at least.
    required property AppModels models
    // Where the shortcuts' sync and quit go.
    required property WindowRequests requests
    readonly property Router router: models.router
    readonly property BarModel bar: models.bar
    // None: signed out.
    readonly property WorkspaceModel workspace: models.workspace
    // Why the user's settings file is not in use as it is (unreadable, or not to be saved);
    // said above every page for as long as the app runs so.
    property string settingsProblem: bar ? bar.settingsProblem : ""

    readonly property string destination: WindowTables.name(router.destination)
    // The account's details are read again whenever the active workspace or the sign-in changes.
    readonly property string accountKey: WindowTables.accountTaskKey(
        workspace ? workspace.activeId : "", workspace ? workspace.signedIn : false)

    title: WindowTables.title(router.destination) + " — Velmora"
    width: 1180
    height: 740
    minimumWidth: 900
    minimumHeight: 560
    color: Theme.bg
    visible: true

    WindowChrome {}

    // Closing destroys the window; the models keep their state for the next one.
    onClosing: requests.closing()

    // The window's keys, as its menus show them beside their entries.
    Repeater {
        model: WindowTables.commandKeys
        Item {
            id: key
            required property var modelData
            Shortcut {
                sequence: key.modelData.shortcut
                onActivated: window.runCommand(key.modelData.id)
            }
        }
    }

    // A command of the window, from its keys or its menu (WindowTables.commandKeys' ids).
    function runCommand(id) {
        if (id === "new-note")
            router.requestNewNote()
        else if (id === "search")
            router.requestSearch()
        else if (id === "sync-now")
            requests.syncRequested()
        else if (id === "close-window")
            close()
        else if (id === "quit")
            requests.quitRequested()
        else if (WindowTables.commandPage(id) >= 0)
            openPage(WindowTables.commandPage(id))
    }

    function openPage(destination) {
        router.destination = destination
        focusPage(Qt.ShortcutFocusReason)
    }
    // The shown page takes the keyboard, at the control it keeps its focus on. `reason`: a
    // Qt.FocusReason; the keyboard's shows that control's ring.
    function focusPage(reason) {
        detail.forceActiveFocus(reason)
    }

    // What has the keyboard is in sight: a page that scrolls shows the focused control, with
    // room for its ring.
    onActiveFocusItemChanged: reveal(activeFocusItem)
    function reveal(item) {
        for (let child = item, up = item ? item.parent : null; up; child = up, up = up.parent) {
            const view = up as Flickable
            if (!view || child !== view.contentItem)
                continue
            const box = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
            const room = 8
            const top = view.originY - view.topMargin
            const bottom = Math.max(top, view.originY + view.contentHeight + view.bottomMargin - view.height)
            let y = view.contentY
            if (box.y + box.height + room > y + view.height)
                y = box.y + box.height + room - view.height
            if (box.y - room < y)
                y = box.y - room
            view.contentY = Math.min(bottom, Math.max(top, y))
        }
    }

    onAccountKeyChanged: loadAccount()
    Component.onCompleted: loadAccount()
    function loadAccount() {
        if (workspace)
            workspace.refreshIdentity()
    }

    VlSplitView {
        anchors.fill: parent

        Sidebar {
            id: sidebar
            objectName: "sidebar"
            SplitView.minimumWidth: 200
            SplitView.preferredWidth: 224
            SplitView.maximumWidth: 300
            router: window.router
            bar: window.bar
            workspace: window.workspace
            trayMenu: window.models.trayMenu
            onPageChosen: window.focusPage(Qt.MouseFocusReason)
            onWindowCommand: (id) => window.runCommand(id)
        }
        VlPage {
            SplitView.fillWidth: true
            Rectangle {
                id: settingsBanner
                objectName: "settingsProblem"
                visible: window.settingsProblem !== ""
                width: parent.width
                height: visible ? settingsNotice.implicitHeight + 20 : 0
                color: Theme.bg2
                Notice {
                    id: settingsNotice
                    objectName: "settingsProblemText"
                    x: 16
                    y: 10
                    width: parent.width - 32
                    kind: Notice.Kind.Warn
                    text: window.settingsProblem
                }
                Hairline {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }
            }
            DetailArea {
                id: detail
                objectName: "detail"
                anchors.top: settingsBanner.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                models: window.models
            }
        }
    }
}
