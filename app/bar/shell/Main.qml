import QtQuick
import QtQuick.Window
import Velmora.Bar

// The main window. For now a frame: the router's page shows as a placeholder. The app acts
// on what the shortcuts and the menu button ask through the signals below.
Window {
    id: window

    property string destination: "wiki"
    // The account model (signed-in state, workspaces, sign-in); set by the app.
    property var workspace: null

    signal newNoteRequested()
    signal searchRequested()
    signal syncRequested()
    // `index`: the page's place in the page list, from 0.
    signal pageRequested(int index)
    signal quitRequested()
    // `position`: where the menu opens, in the window's coordinates.
    signal menuRequested(point position)

    // Page titles and symbols, until the window's router takes this over.
    readonly property var pages: ({
        wiki: { title: "Wiki", symbol: "book" },
        ask: { title: "Ask", symbol: "question-chat" },
        timeline: { title: "Agent Sessions", symbol: "clock-check" },
        usage: { title: "Usage", symbol: "chart" },
        brain: { title: "Brain", symbol: "brain" },
        sessions: { title: "Recent Sessions", symbol: "clock-history" },
        projects: { title: "Projects & Sync", symbol: "folder-gear" },
        settings: { title: "Settings", symbol: "gear" }
    })
    readonly property var page: pages.hasOwnProperty(destination) ? pages[destination] : pages.wiki

    title: "Velmora"
    width: 1180
    height: 740
    minimumWidth: 900
    minimumHeight: 560
    color: Theme.bg
    visible: true

    WindowChrome {}

    Shortcut { sequence: "Ctrl+N"; onActivated: window.newNoteRequested() }
    Shortcut { sequence: "Ctrl+K"; onActivated: window.searchRequested() }
    Shortcut { sequence: "Ctrl+R"; onActivated: window.syncRequested() }
    Shortcut { sequence: "Ctrl+W"; onActivated: window.close() }
    Shortcut { sequence: "Ctrl+Q"; onActivated: window.quitRequested() }
    // The pages, in the router's order.
    Shortcut { sequence: "Ctrl+1"; onActivated: window.pageRequested(0) }
    Shortcut { sequence: "Ctrl+2"; onActivated: window.pageRequested(1) }
    Shortcut { sequence: "Ctrl+3"; onActivated: window.pageRequested(2) }
    Shortcut { sequence: "Ctrl+4"; onActivated: window.pageRequested(3) }
    Shortcut { sequence: "Ctrl+5"; onActivated: window.pageRequested(4) }
    Shortcut { sequence: "Ctrl+6"; onActivated: window.pageRequested(5) }
    Shortcut { sequence: "Ctrl+7"; onActivated: window.pageRequested(6) }
    Shortcut { sequence: "Ctrl+8"; onActivated: window.pageRequested(7) }

    VlPage {
        anchors.fill: parent

        StatePlaceholder {
            objectName: "pagePlaceholder"
            anchors.fill: parent
            kind: Design.Empty
            title: window.page.title
            systemImage: window.page.symbol
        }
    }

    GhostButton {
        objectName: "menuButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        small: true
        iconName: "chevrons-updown"
        text: "Velmora"
        Accessible.name: "Velmora menu"
        onClicked: window.menuRequested(Qt.point(x, y + height))
    }
}
