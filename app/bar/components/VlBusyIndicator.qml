import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The small indeterminate progress indicator.
BusyIndicator {
    id: root

    property real size: 16

    padding: 0
    implicitWidth: size
    implicitHeight: size

    contentItem: Spinner {
        size: root.size
        running: root.running
    }
}
