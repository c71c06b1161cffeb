import QtQuick
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Brain page: the sign-in check, then the brain map in its own web view, or the
// signed-out panel, or the failure placeholder whose retry checks again.
Item {
    id: root

    required property BrainPageModel model
    required property BrainAccess access
    signal signInRequested()

    // The web view takes most of a frame to make: the page's first frame goes out before it.
    property bool pageDrawn: false

    Component.onCompleted: root.model.start()

    Connections {
        target: root.Window.window
        enabled: !root.pageDrawn
        function onFrameSwapped() { root.pageDrawn = true }
    }

    StatePlaceholder {
        anchors.fill: parent
        visible: root.model.phase === BrainPageModel.Checking
                 || (root.model.phase === BrainPageModel.Ready && webPage.status !== Loader.Ready)
        kind: Design.Loading
        title: "Loading the brain\u2026"
        systemImage: "inbox"
    }
    StatePlaceholder {
        anchors.fill: parent
        visible: root.model.phase === BrainPageModel.Failed
        kind: Design.Error
        title: "The brain could not load"
        message: root.model.message
        systemImage: "brain"
        retryable: true
        onRetry: root.model.retry()
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 80)
        visible: root.model.phase === BrainPageModel.SignedOut
        spacing: 14

        BrandMark { Layout.alignment: Qt.AlignHCenter; size: 46 }
        VlTitle {
            Layout.alignment: Qt.AlignHCenter
            text: "Sign in to see your brain"
            font: Theme.displayFont(19, Font.DemiBold)
        }
        VlText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.model.message
            font: Theme.textFont(13)
            color: Theme.ink3
        }
        PrimaryButton {
            objectName: "brainSignIn"
            Layout.alignment: Qt.AlignHCenter
            text: "Sign In"
            onClicked: root.signInRequested()
        }
    }
    // Leaving `ready` drops the view, its profile and its forwarder's port. Loaded by name, so
    // the web engine's module is read only then, after the page's first frame.
    Loader {
        id: webPage
        anchors.fill: parent
        active: root.model.phase === BrainPageModel.Ready && root.pageDrawn
        onActiveChanged: {
            if (active)
                setSource("BrainWebHost.qml", { access: root.access })
        }
    }
    Connections {
        target: webPage.item
        ignoreUnknownSignals: true
        function onFailed(domain, code) { root.model.loadFailed(domain, code) }
    }
}
