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

    readonly property real ceiling: valueTicks.length > 0 ? Math.max(1, valueTicks[valueTicks.length - 1]) : 1

    spacing: 6

    RowLayout {
        objectName: "legend"
        visible: chart.stacked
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
        readonly property real plotWidth: Math.max(0, width - axisWidth)
        readonly property real plotHeight: Math.max(0, height - labelHeight)
        readonly property real slotWidth: chart.slots > 0 ? plotWidth / chart.slots : 0

        function yOf(value) { return plotHeight * (1 - value / chart.ceiling) }

        Repeater {
            model: chart.valueTicks
            delegate: Item {
                id: mark
                required property var modelData
                width: area.width
                y: area.yOf(mark.modelData)
                Rectangle { x: area.axisWidth; width: area.plotWidth; height: 1; color: Theme.line2 }
                VlText {
                    width: area.axisWidth - 8
                    y: -height / 2
                    horizontalAlignment: Text.AlignRight
                    text: Design.compact(mark.modelData)
                    font: Theme.monoFont(11)
                    color: Theme.ink3
                }
            }
        }
        Repeater {
            objectName: "bars"
            model: chart.bars
            delegate: Item {
                id: bar
                required property var modelData
                readonly property real first: chart.stacked ? bar.modelData.prompt : bar.modelData.requests
                readonly property real second: chart.stacked ? bar.modelData.completion : 0
                x: area.axisWidth + bar.modelData.slot * area.slotWidth + area.slotWidth * 0.15
                width: Math.max(1, area.slotWidth * 0.7)
                height: area.plotHeight
                Rectangle {
                    objectName: "lower"
                    width: parent.width
                    height: area.plotHeight * bar.first / chart.ceiling
                    y: area.plotHeight - height
                    color: Theme.accent
                }
                Rectangle {
                    objectName: "upper"
                    visible: chart.stacked
                    width: parent.width
                    height: area.plotHeight * bar.second / chart.ceiling
                    y: area.plotHeight * (1 - (bar.first + bar.second) / chart.ceiling)
                    color: Theme.project
                }
            }
        }
        Repeater {
            model: chart.dayTicks
            delegate: VlText {
                id: day
                required property var modelData
                x: area.axisWidth + (day.modelData.slot + 0.5) * area.slotWidth - width / 2
                y: area.plotHeight + 4
                text: day.modelData.label
                font: Theme.monoFont(11)
                color: Theme.ink3
            }
        }
    }
}
