import QtQuick
import QtWebEngine
import Velmora.Kit
import Velmora.Bar

// The brain map through this view's own forwarder. Only the page itself stays in the view;
// outside links go to the browser; dialogs, permissions, file choosers, downloads and new
// windows are refused.
Item {
    id: root

    // Given once; the view's forwarder opens then.
    property BrainAccess access
    signal failed(string description)

    BrainProfile {
        id: gate
        access: root.access
    }

    Connections {
        target: gate.profile
        function onDownloadRequested(download) { download.cancel() }
    }

    WebEngineView {
        id: view
        anchors.fill: parent
        visible: gate.ready
        profile: gate.profile
        url: gate.entryUrl
        backgroundColor: Theme.bg
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessRemoteUrls: false
        settings.localContentCanAccessFileUrls: false
        settings.pluginsEnabled: false

        onNavigationRequested: (request) => {
            if (gate.followNavigation(request.url))
                request.accept()
            else
                request.reject()
        }
        onNewWindowRequested: (request) => gate.requestNewWindow(request.requestedUrl)
        onJavaScriptDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
        onFileDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
        onColorDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
        onAuthenticationDialogRequested: (request) => { request.accepted = true; request.dialogReject() }
        onFeaturePermissionRequested: (securityOrigin, feature) => view.grantFeaturePermission(securityOrigin, feature, false)
        onRegisterProtocolHandlerRequested: (request) => request.reject()
        onFileSystemAccessRequested: (request) => request.reject()
        onLoadingChanged: (loadRequest) => {
            // A stopped load (net::ERR_ABORTED) is no failure.
            if (loadRequest.status === WebEngineView.LoadFailedStatus && loadRequest.errorCode !== -3)
                root.failed(loadRequest.errorString)
        }
    }
}
