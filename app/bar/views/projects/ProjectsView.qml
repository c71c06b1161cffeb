import QtQuick
import Velmora.Bar

// The Projects & Sync page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "projectsPage"
    kind: Design.Empty
    title: "Projects & Sync"
    systemImage: "folder-gear"
}
