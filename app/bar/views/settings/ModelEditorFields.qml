import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Bar

// The model editor's fields, over the kit's ModelEditorModel: the provider, a custom endpoint's
// address, API and key placement, the provider's variables, the key and the model. They take
// the width they are given: a long label or name from outside wraps or elides inside it.
ColumnLayout {
    id: root

    property var editor: null

    spacing: 12

    component Labelled: ColumnLayout {
        property alias label: eyebrow.text
        Layout.fillWidth: true
        spacing: 6
        Eyebrow {
            id: eyebrow
            Layout.fillWidth: true
        }
    }
    // A text field of the sheet: `name` names its input, `label` is what it is read as.
    component SheetField: VlField {
        id: sheetField

        property string name
        property string label
        property string text
        property string placeholder
        property int echoMode: TextInput.Normal

        signal edited(string text)

        Layout.fillWidth: true
        focused: contentItem.activeFocus
        outline: false
        contentItem: VlTextField {
            objectName: sheetField.name
            Accessible.name: sheetField.label
            text: sheetField.text
            placeholderText: sheetField.placeholder
            echoMode: sheetField.echoMode
            selectByMouse: true
            inputMethodHints: echoMode === TextInput.Password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                                              : Qt.ImhNone
            onTextEdited: sheetField.edited(text)
        }
    }

    Labelled {
        label: "Provider"
        VlPicker {
            objectName: "providerPicker"
            Layout.fillWidth: true
            Accessible.name: "Provider"
            font: Theme.textFont(13)
            textRole: "name"
            valueRole: "id"
            model: root.editor ? root.editor.providers.concat([{ id: "custom", name: "Custom endpoint" }]) : []
            // The catalogue's entries, then "Custom endpoint"; none for an id the list lacks.
            readonly property int chosen: {
                if (!root.editor)
                    return -1
                if (root.editor.provider === "custom")
                    return root.editor.providers.length
                return root.editor.providers.findIndex(p => p.id === root.editor.provider)
            }
            currentIndex: chosen
            // A new list resets the picker's index: it follows the chosen provider again.
            onModelChanged: currentIndex = Qt.binding(() => chosen)
            displayText: currentIndex >= 0 ? currentText : (root.editor ? root.editor.provider : "")
            onActivated: (index) => root.editor.provider = valueAt(index)
        }
    }
    Labelled {
        label: "Base URL"
        visible: !!root.editor && root.editor.custom
        SheetField {
            name: "baseURL"
            label: "Base URL"
            placeholder: "https://\u2026/v1"
            text: root.editor ? root.editor.baseURL : ""
            onEdited: (text) => root.editor.baseURL = text
        }
    }
    Labelled {
        label: "API"
        visible: !!root.editor && root.editor.custom
        VlPicker {
            objectName: "wirePicker"
            Layout.fillWidth: true
            Accessible.name: "API"
            font: Theme.textFont(13)
            textRole: "text"
            valueRole: "value"
            model: [{ text: "OpenAI Chat Completions", value: "openai" },
                    { text: "Anthropic Messages", value: "anthropic" }]
            currentIndex: root.editor && root.editor.wire === "anthropic" ? 1 : 0
            onActivated: (index) => root.editor.wire = valueAt(index)
        }
    }
    Labelled {
        label: "Key sent as"
        visible: !!root.editor && root.editor.custom
        VlPicker {
            objectName: "authPicker"
            Layout.fillWidth: true
            Accessible.name: "Key sent as"
            font: Theme.textFont(13)
            textRole: "text"
            valueRole: "value"
            model: [{ text: "Authorization: Bearer", value: "bearer" }, { text: "x-api-key", value: "x-api-key" }]
            currentIndex: root.editor && root.editor.auth === "x-api-key" ? 1 : 0
            onActivated: (index) => root.editor.auth = valueAt(index)
        }
    }
    // The rows read the fields' properties; this qmllint cannot see its id from the delegate.
    // qmllint disable unqualified
    Repeater {
        model: root.editor ? root.editor.variables : []
        Labelled {
            id: variableRow
            required property var modelData
            objectName: "variable-" + modelData.name
            label: modelData.label
            SheetField {
                label: variableRow.modelData.label
                placeholder: variableRow.modelData.placeholder
                text: variableRow.modelData.value
                onEdited: (text) => root.editor.setVariable(variableRow.modelData.name, text)
            }
        }
    }
    // qmllint enable unqualified
    Labelled {
        label: "API key"
        SheetField {
            name: "apiKey"
            label: "API key"
            // A password field tells a screen reader its prompt only, never a name.
            placeholder: "API key"
            echoMode: TextInput.Password
            text: root.editor ? root.editor.apiKey : ""
            onEdited: (text) => root.editor.apiKey = text
        }
    }
    Labelled {
        label: "Model"
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SheetField {
                name: "model"
                label: "Model"
                text: root.editor ? root.editor.model : ""
                onEdited: (text) => root.editor.model = text
            }
            VlPicker {
                objectName: "chooseMenu"
                visible: !!root.editor && root.editor.discovered.length > 0
                font: Theme.textFont(13)
                model: root.editor ? root.editor.discovered : []
                displayText: "Choose"
                currentIndex: -1
                onActivated: (index) => {
                    root.editor.model = textAt(index)
                    currentIndex = -1
                }
            }
            GhostButton {
                objectName: "discoverButton"
                small: true
                text: "Discover"
                enabled: !!root.editor && root.editor.canDiscover
                onClicked: root.editor.discover()
            }
        }
    }
}
