import QtQuick
import Velmora.Kit
import Velmora.Bar

// The page of the router's destination. Pages that read the service show the sign-in page
// while nobody is signed in. Each workspace gets its pages built afresh: nothing of one
// workspace's page (lists, selections, drafts) carries into another's. A focus scope: a new
// page's own focus (the Ask page's question) waits here until the area is given the keyboard.
FocusScope {
    id: root

    required property Router router
    property BarModel bar
    property var workspace
    property QtObject wikiPages
    property SessionsModel sessions
    property var runner
    property var updates
    // Makes the Ask and Brain pages' models; none: those pages show a placeholder.
    property AskBrainPages pages

    readonly property bool signedIn: workspace ? workspace.signedIn : false
    readonly property string activeId: workspace && workspace.activeId ? workspace.activeId : ""
    readonly property string page: WindowTables.page(router.destination, signedIn)
    // Until the saved sign-ins are first read, whether anyone is signed in is not known yet.
    readonly property bool known: !workspace || workspace.loaded !== false

    function componentFor(page) {
        switch (page) {
        case "wiki": return wiki
        case "ask": return ask
        case "timeline": return timeline
        case "usage": return usage
        case "brain": return brain
        case "sessions": return sessions
        case "projects": return projects
        case "settings": return settings
        default: return signIn
        }
    }

    // The pages read this area's properties; this qmllint cannot see its id from inside
    // the delegate or the page components.
    // qmllint disable unqualified
    Repeater {
        // One element, keyed by the active workspace: a switch replaces the page.
        model: [root.activeId]
        Loader {
            objectName: "detailPage"
            // The page's own focus (a loader is a focus scope) is where the area's goes.
            focus: true
            width: root.width
            height: root.height
            sourceComponent: root.known ? root.componentFor(root.page) : null
        }
    }

    Component { id: wiki; WikiView { workspace: root.workspace; router: root.router; pages: root.wikiPages } }
    Component { id: ask; AskPage { pages: root.pages } }
    Component { id: timeline; TimelineView { workspace: root.workspace; router: root.router } }
    Component { id: usage; UsageView { workspace: root.workspace } }
    Component { id: brain; BrainPage { pages: root.pages; workspace: root.workspace } }
    Component { id: sessions; SessionsView { model: root.sessions } }
    Component {
        id: projects
        ProjectsView {
            workspace: root.workspace
            bar: root.bar
            model: root.sessions
            page: ProjectsPage {
                sessions: root.sessions
                workspaces: root.workspace && root.workspace.workspaces ? root.workspace.workspaces : []
            }
        }
    }
    Component {
        id: settings
        SettingsView {
            workspace: root.workspace
            bar: root.bar
            router: root.router
            runner: root.runner
            updates: root.updates
            page: SettingsModel { workspace: root.workspace ?? null; bar: root.bar ?? null }
        }
    }
    Component {
        id: signIn
        SignInView {
            objectName: "signInPage"
            // The page it stands in for names the window.
            readonly property string title: WindowTables.title(root.router.destination)
            workspace: root.workspace ? root.workspace : null
        }
    }
    // qmllint enable unqualified
}
