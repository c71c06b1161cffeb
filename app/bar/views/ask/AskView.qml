import QtQuick
import Velmora.Bar

// The Ask page; its content comes later.
StatePlaceholder {
    // What the window hands every page; this one reads none of them yet.
    property QtObject workspace
    property QtObject router
    property QtObject bar

    objectName: "askPage"
    kind: Design.Empty
    title: "Ask"
    systemImage: "question-chat"
}
