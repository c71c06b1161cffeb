import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// A modal question over the window: a title, a message and two buttons. Confirming emits
// `accepted`, cancelling (also Escape) `rejected`. It opens with the keyboard on Cancel, its
// ring shown: Return never runs the action unless the user moved to its button.
VlSheet {
    id: root

    property string message
    property string confirmText: "OK"
    property string cancelText: "Cancel"
    property bool destructive: false

    spokenDetail: message
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: 440
    topPadding: 18
    fill: Theme.bg2

    header: VlText {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: root.title
        wrapMode: Text.Wrap
        font: Theme.displayFont(16, Font.DemiBold, { letterSpacing: -0.4 })
        color: Theme.ink
    }

    contentItem: VlSelectableText {
        text: root.message
        font: Theme.textFont(13)
        color: Theme.ink2
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        GhostButton {
            id: cancelButton
            objectName: "cancelButton"
            Layout.bottomMargin: 20
            text: root.cancelText
            onClicked: root.reject()
        }
        PrimaryButton {
            objectName: "confirmButton"
            Layout.bottomMargin: 20
            Layout.rightMargin: 20
            visible: !root.destructive
            text: root.confirmText
            onClicked: root.accept()
        }
        GhostButton {
            objectName: "destructiveButton"
            Layout.bottomMargin: 20
            Layout.rightMargin: 20
            visible: root.destructive
            destructive: true
            text: root.confirmText
            onClicked: root.accept()
        }
    }

    startFocus: cancelButton
}
