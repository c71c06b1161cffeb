import QtQuick
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Brain destination: the page with a model of its own, made by the app's pages; without
// them (a window shown on its own) an empty placeholder. The web view's module is loaded
// only once the page is shown for real.
Item {
    id: root

    property AskBrainPages pages
    property WorkspaceModel workspace
    // Made once with the page and owned by it: a new visit checks the sign-in afresh.
    readonly property BrainPageModel model: pages ? pages.makeBrain(root) : null

    objectName: "brainPage"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead { title: "Brain" }
        Hairline {}

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: view
                anchors.fill: parent
                active: root.model !== null
                Component.onCompleted: {
                    if (active)
                        setSource("BrainView.qml", { model: root.model, access: root.pages.brainAccess })
                }
            }
            StatePlaceholder {
                anchors.fill: parent
                visible: root.model === null
                title: "Brain"
                systemImage: "brain"
            }
        }
    }

    // The signed-out panel's button starts the browser sign-in.
    Connections {
        target: view.item
        ignoreUnknownSignals: true
        function onSignInRequested() {
            if (root.workspace)
                root.workspace.startSignIn()
        }
    }
}
