import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The confirmation dialog shown in place, without its modal dimming.
Item {
    implicitHeight: 190

    ConfirmDialog {
        parent: dialogArea
        anchors.centerIn: undefined
        x: 0
        y: 0
        width: dialogArea.width
        modal: false
        visible: true
        closePolicy: Popup.NoAutoClose
        title: "Change the default workspace to “R&D”?"
        message: "21 repositories follow the default workspace. Their next sessions go to R&D."
        confirmText: "Change Default"
        destructive: true
    }
    Item {
        id: dialogArea
        anchors.fill: parent
    }
}
