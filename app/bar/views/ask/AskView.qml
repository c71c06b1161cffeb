pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The Ask page: one question at a time to the workspace's brain, the cited answer below.
Item {
    id: root

    required property AskPageModel model
    // The launch option's question, asked once when the page is first shown.
    property string launchQuestion
    // Whether the question above the answer shows whole; each new answer starts it cut to four
    // lines, so a long question never pushes its answer out of sight.
    property bool wholeQuestion: false
    readonly property string asked: model.asked

    onAskedChanged: wholeQuestion = false

    Component.onCompleted: {
        root.model.projects.load()
        if (root.launchQuestion !== "") {
            root.model.question = root.launchQuestion
            root.model.ask()
        }
    }

    // The question's font, and four of its lines: the most the field grows to.
    FontMetrics {
        id: questionMetrics
        font: Theme.textFont(15)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHead {
            title: "Ask"
            ProjectPicker {
                selection: root.model.project
                names: root.model.projects.names
                onChosen: (name) => root.model.project = name
            }
        }
        Hairline { Layout.fillWidth: true }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10

            Icon { name: "question-chat"; size: 14; color: Theme.accent }
            VlField {
                id: questionFrame
                Layout.fillWidth: true
                focused: contentItem.activeFocus
                // The field grows from one line to four, then scrolls: a long paste never
                // pushes the answer away.
                contentItem: ScrollView {
                    objectName: "questionScroll"
                    // The page's keyboard focus: the question takes it whenever the page does.
                    focus: true
                    contentWidth: availableWidth  // lines wrap, never scroll sideways
                    implicitHeight: Math.min(contentHeight, 4 * questionMetrics.lineSpacing)
                    ScrollBar.vertical: VlScrollBar {}
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    VlTextArea {
                        objectName: "question"
                        focus: true
                        placeholderText: "Ask the brain a question"
                        font: questionMetrics.font
                        text: root.model.question
                        onTextChanged: root.model.question = text
                        Keys.onReturnPressed: (event) => {
                            if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                            if (root.model.canAsk) root.model.ask()
                        }
                    }
                }
            }
            PrimaryButton {
                objectName: "askButton"
                text: root.model.buttonLabel
                enabled: root.model.canAsk
                onClicked: root.model.ask()
            }
        }
        Hairline { Layout.fillWidth: true }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            StatePlaceholder {
                objectName: "placeholder"
                anchors.fill: parent
                visible: !root.model.showsAnswer
                kind: root.model.contentKind
                title: root.model.contentTitle
                message: root.model.contentMessage === "" ? undefined : root.model.contentMessage
                systemImage: root.model.contentSymbol
                retryable: root.model.contentRetry
                onRetry: root.model.ask()
            }
            Flickable {
                id: answer
                anchors.fill: parent
                visible: root.model.showsAnswer
                contentHeight: column.implicitHeight + 48
                clip: true
                ScrollBar.vertical: VlScrollBar {}

                ColumnLayout {
                    id: column
                    x: 24
                    y: 24
                    width: Math.min(820, answer.width - 48)
                    spacing: 18

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        VlText {
                            id: askedText
                            objectName: "asked"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            maximumLineCount: root.wholeQuestion ? undefined : 4
                            elide: Text.ElideRight
                            text: root.asked
                            font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
                            color: Theme.ink
                        }
                        GhostButton {
                            objectName: "wholeQuestion"
                            visible: askedText.truncated || root.wholeQuestion
                            small: true
                            text: root.wholeQuestion ? "Show Less" : "Show Whole Question"
                            onClicked: root.wholeQuestion = !root.wholeQuestion
                        }
                    }
                    // Laid out whole inside the answer's own scrolling: an answer is short.
                    MarkdownView {
                        objectName: "answer"
                        Layout.fillWidth: true
                        Layout.preferredHeight: contentHeight
                        interactive: false
                        markdown: root.model.answerText
                        handlesPages: true
                        onPageRequested: (slug) => root.model.openPage(slug)
                    }
                    Hairline { Layout.fillWidth: true; visible: root.model.citations.length > 0 }
                    Eyebrow { visible: root.model.citations.length > 0; text: "Sources" }
                    Repeater {
                        model: root.model.citations
                        delegate: CitationRow {
                            id: row
                            required property var modelData
                            Layout.fillWidth: true
                            index: row.modelData.index
                            title: row.modelData.title
                            quote: row.modelData.quote
                            enabled: row.modelData.enabled
                            onClicked: root.model.openCitation(row.modelData.index - 1)
                        }
                    }
                }
            }
        }
    }
}
