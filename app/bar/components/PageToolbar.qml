import QtQuick
import QtQuick.Layouts

// A page's toolbar: its controls at the trailing end, in a row across the page's top.
RowLayout {
    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    Layout.leftMargin: 16
    // Clear of the window's menu button in the corner.
    Layout.rightMargin: 130
    spacing: 8

    Item { Layout.fillWidth: true }
}
