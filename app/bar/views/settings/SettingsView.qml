import QtQuick
import Velmora.Bar

// The Settings page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "settingsPage"
    kind: Design.Empty
    title: "Settings"
    systemImage: "gear"
}
