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

    Shortcut { sequence: "Ctrl+N"; onActivated: window.router.requestNewNote() }
    Shortcut { sequence: "Ctrl+K"; onActivated: window.router.requestSearch() }
    Shortcut { sequence: "Ctrl+R"; onActivated: window.requests.syncRequested() }
    Shortcut { sequence: "Ctrl+W"; onActivated: window.close() }
    Shortcut { sequence: "Ctrl+Q"; onActivated: window.requests.quitRequested() }
    // The pages, in the router's order.
    Shortcut { sequence: "Ctrl+1"; onActivated: window.openPage(Destination.Wiki) }
    Shortcut { sequence: "Ctrl+2"; onActivated: window.openPage(Destination.Ask) }
    Shortcut { sequence: "Ctrl+3"; onActivated: window.openPage(Destination.Timeline) }
    Shortcut { sequence: "Ctrl+4"; onActivated: window.openPage(Destination.Usage) }
    Shortcut { sequence: "Ctrl+5"; onActivated: window.openPage(Destination.Brain) }
    Shortcut { sequence: "Ctrl+6"; onActivated: window.openPage(Destination.Sessions) }
    Shortcut { sequence: "Ctrl+7"; onActivated: window.openPage(Destination.Projects) }
    Shortcut { sequence: "Ctrl+8"; onActivated: window.openPage(Destination.Settings) }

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
