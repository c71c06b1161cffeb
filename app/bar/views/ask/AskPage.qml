import QtQuick
import Velmora.Kit
import Velmora.Bar

// The Ask destination: the page with a model of its own, made by the app's pages; without
// them (a window shown on its own) an empty placeholder.
Item {
    id: root

    property AskBrainPages pages
    // Made once with the page and owned by it: leaving the page drops the question and answer.
    readonly property AskPageModel model: pages ? pages.makeAsk(root) : null

    objectName: "askPage"

    Loader {
        anchors.fill: parent
        focus: true
        active: root.model !== null
        // Read unbound: this Loader cannot make a bound component where the window makes the page.
        // qmllint disable unqualified
        sourceComponent: AskView {
            model: root.model
            launchQuestion: root.pages.takeLaunchQuestion()
        }
        // qmllint enable unqualified
    }
    StatePlaceholder {
        anchors.fill: parent
        visible: root.model === null
        title: "Ask"
        systemImage: "question-chat"
    }
}
