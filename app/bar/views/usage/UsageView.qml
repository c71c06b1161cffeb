pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Usage page: the workspace's daily counters over a range of days, its spend against the
// budget, the limits its owners set and two charts. The model is the page's own.
Item {
    id: root

    property WorkspaceModel workspace
    property UsageModel model: UsageModel { workspace: root.workspace }

    objectName: "usagePage"

    Component.onCompleted: root.model.start()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead {
            objectName: "toolbar"
            title: "Usage"
            detail: root.model.subtitle

            VlSegmented {
                objectName: "range"
                name: "range"
                Accessible.name: "Range"
                choices: [{ text: "7 days", value: 7 }, { text: "14 days", value: 14 }, { text: "31 days", value: 31 }]
                value: root.model.days
                onChosen: (days) => root.model.days = days
            }
            GhostButton {
                objectName: "reload"
                small: true
                text: "Reload"
                iconName: "refresh"
                onClicked: root.model.reload()
            }
        }
        Hairline { Layout.fillWidth: true }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StatePlaceholder {
                objectName: "placeholder"
                anchors.fill: parent
                visible: root.model.content !== "numbers"
                kind: root.model.content === "loading" ? Design.Loading
                    : root.model.content === "failed" ? Design.Error : Design.Empty
                title: root.model.content === "loading" ? "Loading usage\u2026"
                     : root.model.content === "forbidden" ? "Usage is for workspace admins" : "Could not load usage"
                message: root.model.content === "loading" ? undefined : root.model.errorMessage
                systemImage: root.model.content === "forbidden" ? "person-alert" : "inbox"
                retryable: root.model.content === "failed"
                onRetry: root.model.reload()
            }

            PageColumn {
                id: body
                objectName: "numbers"
                anchors.fill: parent
                visible: root.model.content === "numbers"
                greatest: 1100
                columnSpacing: 20

                Notice {
                    objectName: "refreshWarning"
                    Layout.maximumWidth: body.columnWidth
                    visible: root.model.refreshWarning !== ""
                    kind: Notice.Kind.Warn
                    text: root.model.refreshWarning
                }

                GridLayout {
                    id: tiles
                    objectName: "tiles"
                    Layout.fillWidth: true
                    columns: Math.max(1, Math.floor((body.columnWidth + 12) / (150 + 12)))
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: root.model.tiles
                        delegate: VlCard {
                            id: tile
                            required property var modelData
                            objectName: "tile"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 150
                            padding: 14
                            ColumnLayout {
                                width: tile.availableWidth
                                spacing: 4
                                Eyebrow { text: tile.modelData.title }
                                VlText {
                                    objectName: "tileValue"
                                    text: tile.modelData.value
                                    font: Theme.displayFont(26, Font.DemiBold, { letterSpacing: -0.4 })
                                    color: Theme.ink
                                }
                            }
                        }
                    }
                }

                VlCard {
                    id: budget
                    objectName: "budgetCard"
                    Layout.fillWidth: true
                    visible: root.model.hasBudget
                    ColumnLayout {
                        width: budget.availableWidth
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            Eyebrow { text: "Month to date" }
                            Item { Layout.fillWidth: true }
                            Tag {
                                objectName: "budgetTag"
                                text: root.model.overBudget ? "Over budget" : "Within budget"
                                style: root.model.overBudget ? Tag.Style.Tinted : Tag.Style.Accent
                                tint: Theme.danger
                            }
                        }
                        Rectangle {
                            objectName: "budgetBar"
                            Layout.fillWidth: true
                            visible: root.model.budgetFraction >= 0
                            height: 6
                            radius: 3
                            color: Theme.line2
                            Rectangle {
                                objectName: "budgetFill"
                                width: parent.width * Math.max(0, root.model.budgetFraction)
                                height: parent.height
                                radius: 3
                                color: root.model.overBudget ? Theme.danger : Theme.accent
                            }
                        }
                        VlText {
                            objectName: "budgetLine"
                            text: root.model.budgetLine
                            font: Theme.textFont(13)
                            color: Theme.ink2
                        }
                    }
                }

                VlCard {
                    id: limits
                    objectName: "limitsCard"
                    Layout.fillWidth: true
                    visible: root.model.hasLimits
                    ColumnLayout {
                        width: limits.availableWidth
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.bottomMargin: 8
                            Eyebrow { text: "Limits" }
                            Item { Layout.fillWidth: true }
                            Tag {
                                objectName: "pausedTag"
                                visible: root.model.compilingPaused
                                text: "Compiling paused"
                                style: Tag.Style.Tinted
                                tint: Theme.warn
                            }
                        }
                        Repeater {
                            model: root.model.limitRows
                            delegate: Item {
                                id: limit
                                required property var modelData
                                objectName: "limitRow"
                                Layout.fillWidth: true
                                implicitHeight: line.implicitHeight + 18
                                RowLayout {
                                    id: line
                                    anchors.fill: parent
                                    anchors.topMargin: 9
                                    anchors.bottomMargin: 9
                                    spacing: 12
                                    VlText {
                                        objectName: "limitLabel"
                                        text: limit.modelData.label
                                        font: Theme.textFont(13)
                                        color: Theme.ink2
                                    }
                                    Item { Layout.fillWidth: true }
                                    VlText {
                                        objectName: "limitValue"
                                        text: limit.modelData.value
                                        font: Theme.monoFont(12)
                                        color: Theme.ink
                                    }
                                    Item {
                                        Layout.preferredWidth: Math.max(84, tag.implicitWidth)
                                        implicitHeight: tag.implicitHeight
                                        Tag {
                                            id: tag
                                            objectName: "limitTag"
                                            anchors.right: parent.right
                                            text: limit.modelData.tag
                                            style: Tag.Style.Dashed
                                        }
                                    }
                                }
                                Hairline { anchors.bottom: parent.bottom; width: parent.width }
                            }
                        }
                        VlText {
                            Layout.topMargin: 12
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: "Owners and admins change these on the web, in Settings \u2192 Usage & limits."
                            font: Theme.textFont(12)
                            color: Theme.ink3
                        }
                    }
                }

                Repeater {
                    model: [{ title: "Model requests per day", stacked: false },
                            { title: "Tokens per day", stacked: true }]
                    delegate: VlCard {
                        id: card
                        required property var modelData
                        objectName: "chartCard"
                        Layout.fillWidth: true
                        ColumnLayout {
                            width: card.availableWidth
                            spacing: 10
                            Eyebrow { text: card.modelData.title }
                            UsageBarChart {
                                Layout.fillWidth: true
                                stacked: card.modelData.stacked
                                bars: root.model.bars
                                slots: root.model.chartSlots
                                valueTicks: card.modelData.stacked ? root.model.tokenTicks : root.model.requestTicks
                                dayTicks: root.model.dayTicks
                                empty: card.modelData.stacked ? !root.model.hasTokens : !root.model.hasRequests
                            }
                        }
                    }
                }
            }
        }
    }
}
