pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A bar per day at its calendar day, with round value marks up the side and spaced day
// marks along the bottom. Stacked: prompt tokens under completion tokens.
ColumnLayout {
    id: chart

    property var bars: []
    property int slots: 0
    property var valueTicks: [0, 1]
    property var dayTicks: []
    property bool stacked: false
    // No count above zero in the range: no axes to stand on. Days of zeros say so in a
    // sentence; a range with no days at all stays a blank card.
    property bool empty: false

    readonly property real ceiling: valueTicks.length > 0 ? Math.max(1, valueTicks[valueTicks.length - 1]) : 1

    spacing: 6

    RowLayout {
        objectName: "legend"
        visible: chart.stacked && !chart.empty
        spacing: 12
        Repeater {
            model: [{ name: "Prompt", color: Theme.accent }, { name: "Completion", color: Theme.project }]
            delegate: RowLayout {
                id: key
                required property var modelData
                spacing: 5
                Rectangle { width: 8; height: 8; radius: 2; color: key.modelData.color }
                VlText { text: key.modelData.name; font: Theme.monoFont(11); color: Theme.ink3 }
            }
        }
    }

    Item {
        id: area
        objectName: "plotArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 200

        readonly property real axisWidth: 52
        readonly property real labelHeight: 18
        // Room above the top mark for its label, which is centred on the line.
        readonly property real topInset: 8
        readonly property real plotWidth: Math.max(0, width - axisWidth)
        readonly property real plotHeight: Math.max(0, height - labelHeight - topInset)
        readonly property real slotWidth: chart.slots > 0 ? plotWidth / chart.slots : 0

        function yOf(value) { return topInset + plotHeight * (1 - value / chart.ceiling) }

        VlText {
            objectName: "emptyNote"
            anchors.centerIn: parent
            visible: chart.empty && chart.slots > 0
            text: "No usage in this range"
            font: Theme.textFont(13)
            color: Theme.ink3
        }
        Repeater {
            model: chart.empty ? [] : chart.valueTicks
            delegate: Item {
                id: mark
                required property var modelData
                width: area.width
                y: area.yOf(mark.modelData)
                Rectangle { x: area.axisWidth; width: area.plotWidth; height: 1; color: Theme.line2 }
                VlText {
                    objectName: "valueLabel"
                    width: area.axisWidth - 8
                    y: -height / 2
                    horizontalAlignment: Text.AlignRight
                    text: Design.compact(mark.modelData)
                    font: Theme.monoFont(11)
                    color: Theme.ink3
                }
            }
        }
        // A bar per day: its slot, and one rectangle per part, the upper only when stacked. A
        // year of days makes hundreds of these, so each is as few items and bindings as it can be.
        Repeater {
            objectName: "bars"
            model: chart.empty ? [] : chart.bars
            delegate: chart.stacked ? stackedBar : plainBar
        }
        Component {
            id: plainBar
            Item {
                id: bar
                required property var modelData
                x: area.axisWidth + bar.modelData.slot * area.slotWidth + area.slotWidth * 0.15
                y: area.topInset
                width: Math.max(1, area.slotWidth * 0.7)
                Rectangle {
                    objectName: "lower"
                    width: bar.width
                    height: area.plotHeight * bar.modelData.requests / chart.ceiling
                    y: area.plotHeight - height
                    color: Theme.accent
                }
            }
        }
        Component {
            id: stackedBar
            Item {
                id: bar
                required property var modelData
                x: area.axisWidth + bar.modelData.slot * area.slotWidth + area.slotWidth * 0.15
                y: area.topInset
                width: Math.max(1, area.slotWidth * 0.7)
                Rectangle {
                    objectName: "lower"
                    width: bar.width
                    height: area.plotHeight * bar.modelData.prompt / chart.ceiling
                    y: area.plotHeight - height
                    color: Theme.accent
                }
                Rectangle {
                    objectName: "upper"
                    width: bar.width
                    height: area.plotHeight * bar.modelData.completion / chart.ceiling
                    y: area.plotHeight * (1 - (bar.modelData.prompt + bar.modelData.completion) / chart.ceiling)
                    color: Theme.project
                }
            }
        }
        Repeater {
            model: chart.empty ? [] : chart.dayTicks
            delegate: VlText {
                id: day
                required property var modelData
                x: area.axisWidth + (day.modelData.slot + 0.5) * area.slotWidth - width / 2
                y: area.topInset + area.plotHeight + 4
                text: day.modelData.label
                font: Theme.monoFont(11)
                color: Theme.ink3
            }
        }
    }
}
