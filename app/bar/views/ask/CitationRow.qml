import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// One numbered source under an answer; the whole row is the button, named by what it shows.
// Disabled when its address can be opened neither as a wiki page nor in the browser.
AbstractButton {
    id: root

    property int index
    property string title
    property string quote

    hoverEnabled: true
    ButtonKeys { button: root }
    Accessible.name: spoken.text
    implicitWidth: contentItem.implicitWidth
    implicitHeight: contentItem.implicitHeight
    background: Item {
        FocusRing { shown: root.visualFocus }
    }

    SpokenName {
        id: spoken
        of: root.contentItem
    }

    contentItem: VlInset {
        opacity: root.enabled ? 1 : 0.5

        RowLayout {
            width: parent.width
            spacing: 12

            VlText {
                Layout.alignment: Qt.AlignTop
                Layout.minimumWidth: 16
                text: root.index
                font: Theme.monoFont(11)
                color: Theme.accent
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                VlText {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: root.title
                    font: Theme.textFont(14, Font.DemiBold)
                    color: Theme.ink
                }
                VlText {
                    Layout.fillWidth: true
                    visible: root.quote !== ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    text: root.quote
                    font: Theme.textFont(13)
                    color: Theme.ink3
                }
            }
            Icon {
                Layout.alignment: Qt.AlignTop
                name: "chevron-right"
                size: 10
                color: Theme.ink3
            }
        }
    }
}
