import QtQuick
import Velmora.Kit
import Velmora.Bar

// The page of the router's destination. Pages that read the service show the sign-in page
// while nobody is signed in. Each workspace gets its pages built afresh: nothing of one
// workspace's page (lists, selections, drafts) carries into another's. A focus scope: a new
// page's own focus (the Ask page's question) waits here until the area is given the keyboard.
FocusScope {
    id: root

    required property AppModels models
    readonly property Router router: models.router
    readonly property WorkspaceModel workspace: models.workspace

    readonly property bool signedIn: workspace ? workspace.signedIn : false
    readonly property string activeId: workspace ? workspace.activeId : ""
    readonly property string page: WindowTables.page(router.destination, signedIn)
    // Until the saved sign-ins are first read, whether anyone is signed in is not known yet.
    readonly property bool known: !workspace || workspace.loaded

    function componentFor(page) {
        switch (page) {
        case "wiki": return wikiPage
        case "ask": return askPage
        case "timeline": return timelinePage
        case "usage": return usagePage
        case "brain": return brainPage
        case "sessions": return sessionsPage
        case "projects": return projectsPage
        case "settings": return settingsPage
        default: return signInPage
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

    Component { id: wikiPage; WikiView { router: root.router; pages: root.models.wikiPages } }
    Component { id: askPage; AskPage { pages: root.models.pages } }
    Component { id: timelinePage; TimelineView { workspace: root.workspace } }
    Component { id: usagePage; UsageView { workspace: root.workspace } }
    Component { id: brainPage; BrainPage { pages: root.models.pages; workspace: root.workspace } }
    Component { id: sessionsPage; SessionsView { model: root.models.sessions } }
    Component {
        id: projectsPage
        ProjectsView {
            workspace: root.workspace
            bar: root.models.bar
            model: root.models.sessions
        }
    }
    Component {
        id: settingsPage
        SettingsView {
            workspace: root.workspace
            bar: root.models.bar
            router: root.router
            runner: root.models.runner
            updates: root.models.updates
        }
    }
    Component {
        id: signInPage
        SignInView {
            objectName: "signInPage"
            title: WindowTables.title(root.router.destination)
            workspace: root.workspace
        }
    }
    // qmllint enable unqualified
}
