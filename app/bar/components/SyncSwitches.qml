import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The four switches of background syncing, as rows of a settings card, each showing and
// setting the sync controller's value. The notes under them are the owner's; none: no note.
ColumnLayout {
    id: root

    // The sync controller (paused, liveSync, autoSync, notifications).
    property var bar: null
    property var pausedNote
    property var liveSyncNote
    property var notificationsNote

    Layout.fillWidth: true
    spacing: 0

    ToggleRow {
        objectName: "pausedRow"
        title: "Pause all syncing"
        note: root.pausedNote
        checked: root.bar ? root.bar.paused : false
        onToggled: (on) => root.bar.paused = on
    }
    ToggleRow {
        objectName: "liveSyncRow"
        title: "Live sync"
        note: root.liveSyncNote
        checked: root.bar ? root.bar.liveSync : false
        onToggled: (on) => root.bar.liveSync = on
    }
    ToggleRow {
        objectName: "autoSyncRow"
        title: "Sync everything every 15 minutes"
        checked: root.bar ? root.bar.autoSync : false
        onToggled: (on) => root.bar.autoSync = on
    }
    ToggleRow {
        objectName: "notificationsRow"
        title: "Notifications"
        note: root.notificationsNote
        checked: root.bar ? root.bar.notifications : false
        onToggled: (on) => root.bar.notifications = on
    }
}
