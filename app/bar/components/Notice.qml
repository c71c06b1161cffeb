import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// An inline warning or error: the warning symbol and the selectable text, in warn or
// danger. Takes the width its text needs, wrapping within what it is given. A screen reader
// announces it as it appears: a notification that says its text.
RowLayout {
    id: root

    enum Kind { Warn, Error }

    property string text
    property int kind: Notice.Kind.Warn

    readonly property color tint: kind === Notice.Kind.Error ? Theme.danger : Theme.warn

    spacing: 7
    Accessible.role: Accessible.Notification
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: message.font
    }
    Icon {
        Layout.alignment: Qt.AlignTop
        // Centred on the first line.
        Layout.topMargin: Math.max(metrics.height - size, 0) / 2
        name: "warning"
        size: 12
        color: root.tint
    }
    VlSelectableText {
        id: message
        // The notice says these words itself.
        Accessible.ignored: true
        Layout.fillWidth: true
        Layout.maximumWidth: naturalWidth + 1
        measured: true
        text: root.text
        font: Theme.textFont(13)
        color: root.tint
    }
}
