pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// One choice of a few, as joined segments in one frame: the chosen one filled in the accent.
// Each segment is a keyboard stop with its own ring. `choices`: [{text, value}]; `value` is the
// owner's, and a click comes back through `chosen`. A segment is named `name` + its value.
Item {
    id: root

    property var choices: []
    property var value
    property string name

    signal chosen(var value)

    implicitWidth: segments.implicitWidth
    // A toolbar's control height.
    implicitHeight: 28

    Row {
        id: segments
        anchors.fill: parent
        spacing: -1

        Repeater {
            model: root.choices
            delegate: Button {
                id: segment
                required property var modelData
                required property int index
                readonly property bool first: index === 0
                readonly property bool last: index === root.choices.length - 1

                objectName: root.name + segment.modelData.value
                height: root.height
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                // The chosen one's accent border over its neighbours'.
                z: checked ? 1 : 0
                checkable: true
                checked: root.value === segment.modelData.value
                hoverEnabled: true
                font: Theme.textFont(12, Font.Medium)
                leftPadding: 10
                rightPadding: 10
                topPadding: 0
                bottomPadding: 0
                Accessible.name: segment.modelData.text
                ButtonKeys { button: segment }
                onClicked: {
                    checked = Qt.binding(() => root.value === segment.modelData.value)
                    root.chosen(segment.modelData.value)
                }

                contentItem: VlText {
                    text: segment.modelData.text
                    font: segment.font
                    color: segment.checked ? Theme.accent : Theme.ink
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Item {
                    // Rounded only at the row's two ends: a wider box clipped at the inner sides.
                    Item {
                        anchors.fill: parent
                        clip: true
                        Rectangle {
                            x: segment.first ? 0 : -8
                            width: parent.width + (segment.first ? 0 : 8) + (segment.last ? 0 : 8)
                            height: parent.height
                            radius: 8
                            color: segment.checked ? Theme.accentSoft
                                 : segment.hovered ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08) : "transparent"
                            border.width: 1
                            border.color: segment.checked ? Theme.accent : Theme.line
                        }
                    }
                    FocusRing {
                        shown: segment.visualFocus
                        controlRadius: segment.first || segment.last ? 8 : 0
                    }
                }
            }
        }
    }
}
