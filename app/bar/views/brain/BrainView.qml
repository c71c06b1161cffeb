import QtQuick
import Velmora.Bar

// The Brain page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "brainPage"
    kind: Design.Empty
    title: "Brain"
    systemImage: "brain"
}
