import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// How syncing stands, at the foot of the sidebar: a status dot and line, the last failure
// with a button that copies it and a hint when there is one, and a button for a full sync.
ColumnLayout {
    id: root

    property BarModel bar

    spacing: 8

    SyncFooterModel {
        id: footer
        bar: root.bar
    }

    RowLayout {
        spacing: 7
        StatusDot {
            objectName: "syncDot"
            size: 7
            glow: true
            color: footer.dot === SyncFooterModel.Danger ? Theme.danger
                 : footer.dot === SyncFooterModel.Warn ? Theme.warn : Theme.accent
        }
        VlText {
            objectName: "syncStatus"
            Layout.fillWidth: true
            text: footer.status
            font: Theme.monoFont(10.5)
            color: Theme.ink3
            // A cancelled run's line also says what it sent: room for it in a narrow sidebar.
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
        }
    }
    VlSelectableText {
        objectName: "syncError"
        visible: footer.failed
        Layout.fillWidth: true
        text: footer.error
        font: Theme.textFont(11)
        color: Theme.danger
        HoverHandler { id: errorHover }
        VlToolTip {
            objectName: "syncErrorHelp"
            shown: errorHover.hovered && footer.failed
            delay: 600
            text: footer.error
        }
    }
    GhostButton {
        objectName: "copyError"
        visible: footer.failed
        small: true
        iconName: "copy"
        text: "Copy error"
        onClicked: DesktopActions.copyText(footer.error)
    }
    VlText {
        objectName: "syncHint"
        visible: footer.failed && footer.hint.length > 0
        Layout.fillWidth: true
        text: footer.hint
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font: Theme.textFont(11)
        color: Theme.ink3
    }
    GhostButton {
        objectName: "syncNow"
        Layout.fillWidth: true
        small: true
        iconName: "sync"
        text: footer.buttonLabel
        enabled: footer.buttonEnabled
        onClicked: footer.syncNow()
    }
}
