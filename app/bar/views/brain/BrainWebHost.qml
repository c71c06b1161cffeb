import QtQuick
import Velmora.Kit
import Velmora.Bar
import Velmora.BrainWeb

// The Brain page's web view with its forwarder. The web engine lives in a module of its own,
// read only when this is first made, so the app starts and idles in the tray without it.
Item {
    id: root

    // Given once; the view's forwarder opens then.
    property BrainAccess access
    signal failed(int domain, int code)

    BrainProfile {
        id: gate
        access: root.access
    }

    BrainWebPage {
        id: page
        anchors.fill: parent
        gate: gate
        backgroundColor: Theme.bg
        onFailed: (domain, code) => root.failed(domain, code)
    }

    // Only a click or key press of the user on the page lets one outside link open.
    UserInputWatcher {
        target: page
        onActed: gate.userActed()
    }
}
