import QtQuick
import Velmora.Bar

// The Recent Sessions page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "sessionsPage"
    kind: Design.Empty
    title: "Recent Sessions"
    systemImage: "clock-history"
}
