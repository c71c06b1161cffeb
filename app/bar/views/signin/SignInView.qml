import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// Stands in for a page that needs a signed-in workspace while none is: under the page's
// head, what signing in gives, the last sign-in problem, and the sign-in controls.
Item {
    id: root

    property var workspace: null
    // The page it stands in for, which names it.
    property string title

    readonly property string problem: workspace !== null ? workspace.authProblem : ""

    implicitWidth: column.implicitWidth + 80
    implicitHeight: head.implicitHeight + rule.implicitHeight + column.implicitHeight + 80

    PageHead {
        id: head
        width: root.width
        title: root.title
    }
    Hairline {
        id: rule
        anchors.top: head.bottom
        width: root.width
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        // Centred in the room under the head.
        y: rule.y + rule.height + Math.round((root.height - rule.y - rule.height - height) / 2)
        width: Math.min(implicitWidth, Math.max(root.width - 80, 0))
        spacing: 16

        BrandMark {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 6
            size: 52
        }
        VlTitle {
            Layout.alignment: Qt.AlignHCenter
            size: 30
            text: "Sign in to Velmora"
        }
        VlText {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            Layout.fillWidth: true
            text: "Browse and edit the wiki, ask with citations, and see your synced agent sessions and usage."
            font: Theme.textFont(15)
            color: Theme.ink2
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Notice {
            objectName: "problem"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 440
            visible: root.problem !== ""
            kind: Notice.Kind.Warn
            text: root.problem
        }
        SignInControls {
            objectName: "controls"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            workspace: root.workspace
            focus: true
        }
    }
}
