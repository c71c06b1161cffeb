import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// The model editor's form, notice and buttons, over the kit's ModelEditorModel. Its width is
// the sheet's: a long label or name from outside wraps or elides inside it. Given less height
// than the fields need (a small window), the fields scroll; the title, the notice and the
// buttons stay in view.
ColumnLayout {
    id: root

    property var editor: null

    spacing: 14

    // Return connects, from any field of the sheet.
    Keys.onReturnPressed: if (!!root.editor && !root.editor.busy) root.editor.connectModel()
    Keys.onEnterPressed: if (!!root.editor && !root.editor.busy) root.editor.connectModel()

    VlTitle {
        objectName: "sheetTitle"
        Layout.fillWidth: true
        text: root.editor ? root.editor.title : ""
        size: 19
        wrapMode: Text.Wrap
    }

    Flickable {
        id: fields
        objectName: "editorFields"

        // Room round the fields for their halos and focus rings, which the scrolling clips.
        readonly property int ringRoom: 4

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: -ringRoom
        Layout.preferredHeight: contentHeight
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * ringRoom
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: VlScrollBar {}

        ModelEditorFields {
            id: form
            x: fields.ringRoom
            y: fields.ringRoom
            width: fields.width - 2 * fields.ringRoom
            editor: root.editor
        }
    }

    Notice {
        objectName: "sheetError"
        Layout.fillWidth: true
        visible: !!root.editor && root.editor.error !== ""
        kind: Notice.Kind.Error
        text: root.editor ? root.editor.error : ""
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        // The room before Cancel and Connect, where the key link stands: a long provider name
        // gives way to them, elided, whole in its tooltip.
        Item {
            id: keyRoom
            readonly property bool cut: width < keyLink.implicitWidth

            Layout.fillWidth: true
            implicitHeight: keyLink.visible ? keyLink.implicitHeight : 0

            GhostButton {
                id: keyLink
                objectName: "keyLinkButton"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, keyRoom.width)
                visible: !!root.editor && root.editor.keyLinkTitle !== ""
                small: true
                plainText: root.editor ? root.editor.keyLinkTitle : ""
                onClicked: root.editor.openKeyPage()
                VlToolTip {
                    shown: keyLink.hovered && keyRoom.cut
                    withKeyboardFocus: keyRoom.cut
                    text: keyLink.plainText
                }
            }
        }
        GhostButton {
            objectName: "cancelButton"
            text: "Cancel"
            onClicked: root.editor.cancel()
        }
        PrimaryButton {
            objectName: "connectButton"
            text: root.editor ? root.editor.connectTitle : "Connect"
            enabled: !!root.editor && !root.editor.busy
            onClicked: root.editor.connectModel()
        }
    }
}
