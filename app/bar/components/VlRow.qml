import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One row of a card or list: the full width, 16 by 11 of padding, a hairline below.
Pane {
    Layout.fillWidth: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 11
    bottomPadding: 11
    background: Item {
        Hairline {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
