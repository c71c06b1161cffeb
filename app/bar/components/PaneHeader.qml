import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A pane's head: an optional eyebrow (shown when given, even empty), the title (one line,
// elided where it runs out of room, whole in its tooltip and copied by its context menu), an
// optional detail (shown when not empty) and the actions on the right, which keep their room.
RowLayout {
    id: root

    property var eyebrow
    property string title
    // Where a long title gives way: Text.ElideMiddle for a path, whose end tells most.
    property int titleElide: Text.ElideRight
    property var detail
    default property alias actions: actionsRow.data

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 4

        Eyebrow {
            Layout.fillWidth: true
            visible: root.eyebrow !== undefined && root.eyebrow !== null
            text: visible ? root.eyebrow : ""
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        VlText {
            id: titleText
            objectName: "paneTitle"
            Layout.fillWidth: true
            text: root.title
            elide: root.titleElide
            font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
            color: Theme.ink

            HoverHandler { id: titleHover }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: titleMenu.popup()
            }
            VlToolTip { shown: titleHover.hovered && titleText.truncated; text: root.title }
        }
        VlText {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.detail === undefined || root.detail === null ? "" : root.detail
            font: Theme.textFont(12)
            color: Theme.ink3
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    VlMenu {
        id: titleMenu
        objectName: "titleMenu"
        VlMenuItem {
            objectName: "copyTitle"
            label: "Copy"
            onTriggered: DesktopActions.copyText(root.title)
        }
    }
    Row {
        id: actionsRow
        Layout.alignment: Qt.AlignVCenter
        spacing: 8
    }
}
