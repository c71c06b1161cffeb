import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A line between groups of a VlMenu.
MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    leftPadding: 6
    rightPadding: 6
    contentItem: Rectangle {
        implicitHeight: 1
        color: Theme.line
    }
}
