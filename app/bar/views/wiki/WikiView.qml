import QtQuick
import Velmora.Bar

// The Wiki page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "wikiPage"
    kind: Design.Empty
    title: "Wiki"
    systemImage: "book"
}
