import QtQuick
import QtQuick.Window
import Velmora.Bar

// The main window. For now a frame: the page named at launch shows as a placeholder.
Window {
    id: window

    property string destination: "wiki"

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
}
