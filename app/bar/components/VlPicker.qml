pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// The one pop-up list of the app: the chosen entry in a field-like box with the up-down
// chevrons, the entries in a panel below it, the chosen one checked. Entries show as typed,
// never as markup: they are often names from outside. A screen reader calls it by the entry it
// shows, unless it names itself by the label beside it.
ComboBox {
    id: root

    Accessible.name: displayText

    // A symbol before the chosen entry's text; none when empty.
    property string iconName
    // A divider under the entry at this index; none when -1.
    property int dividerAfter: -1

    font: Theme.textFont(13)
    // Return and Enter open the list, as Space does, and choose in it.
    ButtonKeys { button: root }
    readonly property real widestEntry: {
        const entries = model  // measured again when the list changes
        let widest = metrics.advanceWidth(displayText)
        for (let i = 0; entries && i < count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(textAt(i)))
        return Math.ceil(widest)
    }
    readonly property real iconRoom: iconName !== "" ? 18 : 0
    // Its narrowest and widest: as wide as its widest entry within these, so a long entry
    // (a path, a name from outside) shows elided in its middle rather than stretch the picker.
    property real least: 120
    property real greatest: 320
    implicitWidth: Math.max(least, Math.min(greatest, widestEntry + iconRoom + leftPadding + rightPadding))
    implicitHeight: 28
    leftPadding: 10
    rightPadding: 28

    FontMetrics {
        id: metrics
        font: root.font
    }

    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 12
            color: Theme.ink3
        }
        VlText {
            objectName: "pickerText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - root.iconRoom
            text: root.displayText
            font: root.font
            color: root.enabled ? Theme.ink : Theme.ink3
            elide: Text.ElideMiddle
        }
    }
    indicator: Icon {
        x: root.width - width - 9
        y: (root.height - height) / 2
        name: "chevrons-updown"
        size: 12
        color: Theme.ink3
    }
    background: Rectangle {
        radius: 8
        color: Theme.bg2
        border.width: 1
        border.color: root.hovered ? Theme.accent : Theme.fieldLine

        FocusRing { shown: root.visualFocus }
    }
    // The entries read the list's properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: entry
        required property int index
        readonly property bool divided: index === root.dividerAfter
        // Never `text`: the stock label reads markup.
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: 30 + (divided ? 9 : 0)
        leftPadding: 10
        rightPadding: 10
        topPadding: 0
        bottomPadding: divided ? 9 : 0
        highlighted: root.highlightedIndex === index
        Accessible.name: root.textAt(index)
        contentItem: MenuRow {
            label: root.textAt(entry.index)
            font: root.font
            // Entries are often paths, whose ends tell them apart.
            labelElide: Text.ElideMiddle
            checkable: true
            checked: root.currentIndex === entry.index
        }
        background: Item {
            Rectangle {
                width: parent.width
                height: 30
                radius: 6
                color: entry.highlighted ? Theme.bg3 : "transparent"
            }
            Rectangle {
                objectName: "divider"
                visible: entry.divided
                x: 6
                y: 34
                width: parent.width - 12
                height: 1
                color: Theme.line
            }
        }
    }
    // qmllint enable unqualified
    popup: Popup {
        y: root.height + 4
        // Room for the widest entry and its check mark, up to a sensible width and within the
        // window; a longer entry shows elided in its middle.
        width: Math.min(root.Window.width - 2 * margins,
                        Math.max(root.width, Math.min(480, root.widestEntry + 20 + 20 + leftPadding + rightPadding)))
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         root.Window.height - topMargin - bottomMargin)
        margins: 6  // kept inside the window, shifted left when wider than the room on the right
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            // qmllint disable type
            model: root.popup.visible ? root.delegateModel : null
            // qmllint enable type
            currentIndex: root.highlightedIndex
            highlightMoveDuration: 0
            ScrollBar.vertical: VlScrollBar {}
        }
        background: PopupPanel {}
    }
}
