import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// Fills a page or pane that has nothing to show yet: loading (indicator and title), empty
// (symbol, title, message) or error (the warning symbol in danger, title, message); empty
// and error offer "Try Again" when `retryable`, which emits `retry`. A screen reader
// announces an error as it appears, by its title and message.
Item {
    id: root

    property int kind: Design.Empty
    property string title
    property var message
    property string systemImage: "inbox"
    property bool retryable: false

    signal retry()

    readonly property var parts: Design.placeholderParts(kind, systemImage, message, retryable)

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64

    // Readers speak a notification when it is shown: so it shows only while this is an error.
    Item {
        objectName: "failure"
        anchors.fill: parent
        visible: root.kind === Design.Error
        Accessible.role: Accessible.Notification
        Accessible.name: root.title
        Accessible.description: root.parts.message ? String(root.message) : ""
    }

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(root.width - 64, 0))
        spacing: 12

        VlBusyIndicator {
            objectName: "indicator"
            Layout.alignment: Qt.AlignHCenter
            visible: root.parts.indicator
            running: visible
        }
        Icon {
            objectName: "symbol"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 2
            visible: root.parts.symbol
            name: root.parts.symbolName
            size: 28
            color: root.parts.dangerSymbol ? Theme.danger : Theme.ink3
        }
        VlText {
            objectName: "title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            font: root.parts.indicator ? Theme.textFont(13)
                                       : Theme.displayFont(16, Font.DemiBold, { letterSpacing: -0.4 })
            color: root.parts.indicator ? Theme.ink3 : Theme.ink
        }
        VlSelectableText {
            objectName: "message"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.preferredWidth: Math.min(naturalWidth + 1, 420)
            Layout.maximumWidth: 420
            measured: true
            visible: root.parts.message
            text: visible ? String(root.message) : ""
            horizontalAlignment: TextEdit.AlignHCenter
        }
        GhostButton {
            objectName: "retry"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            visible: root.parts.retry
            text: "Try Again"
            onClicked: root.retry()
        }
    }
}
