import QtQuick
import Velmora.Bar

// The Agent Sessions page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "timelinePage"
    kind: Design.Empty
    title: "Agent Sessions"
    systemImage: "clock-check"
}
