import QtQuick
import QtWebEngine
import Velmora.BrainWeb

// The brain map in a web view whose only way out is `gate`'s forwarder. Only the page itself
// stays in the view; an outside link the user clicks goes to the browser; dialogs,
// permissions, file choosers, downloads and new windows are refused. The view loads once its
// profile's gate carries the forwarder's port and secret.
Item {
    id: root

    // The forwarder and its navigation rules: a BrainProfile of the app's module.
    required property var gate
    property color backgroundColor: "transparent"
    // A failed load, as the engine numbers it; its own text is a template, never shown.
    signal failed(int domain, int code)

    BrainWebProfile {
        id: web
        port: root.gate.port
        secret: root.gate.secret
    }

    Connections {
        target: web.profile
        function onDownloadRequested(download) { download.cancel() }
    }

    // An outside address soon after the user's act opens only if it is the link acted on, as
    // our own script read it, out of the page's reach, by the act that let the address through.
    Connections {
        target: root.gate
        function onLinkToCheck(target) {
            view.runJavaScript(web.actedLinkQuery, web.scriptWorld, (acted) => {
                const known = acted !== null && typeof acted === "object"
                root.gate.linkChecked(target, known && typeof acted.link === "string" ? acted.link : "",
                                      known && typeof acted.age === "number" ? acted.age : -1)
            })
        }
    }

    WebEngineView {
        id: view
        anchors.fill: parent
        visible: root.gate.ready && web.armed
        profile: web.profile
        url: web.armed ? root.gate.entryUrl : ""
        backgroundColor: root.backgroundColor
        settings.javascriptCanOpenWindows: false
        settings.localContentCanAccessRemoteUrls: false
        settings.localContentCanAccessFileUrls: false
        settings.pluginsEnabled: false

        onNavigationRequested: (request) => {
            const clicked = request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation
            if (root.gate.followNavigation(request.url, clicked))
                request.accept()
            else
                request.reject()
        }
        onNewWindowRequested: (request) => root.gate.requestNewWindow(request.requestedUrl, request.userInitiated)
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
                root.failed(loadRequest.errorDomain, loadRequest.errorCode)
        }
    }
}
