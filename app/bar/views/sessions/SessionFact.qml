import QtQuick
import Velmora.Bar

// One fact of the session pane: its label, and beside it its value on as many lines as the
// pane's width leaves (a path or a model name with nowhere to break wraps anywhere), or on
// one line elided where `elide` says. The row is as tall as its lines; the label sits on the
// value's first line.
Item {
    id: root

    property string label
    property string value
    // The value's object name.
    property string valueName
    property bool mono: false
    property bool selectable: false
    property int elide: Text.ElideNone
    property color color: Theme.ink2

    // Every value starts past the widest label the pane may show.
    readonly property real labelWidth: {
        let widest = 0
        for (const label of ["Repo", "Branch", "Last active", "Models", "Subagents", "Usage", "Error", "Synced"])
            widest = Math.max(widest, labelMetrics.advanceWidth(label))
        return Math.ceil(widest)
    }
    readonly property Item shownValue: selectable ? selectableValue : plainValue
    readonly property font valueFont: mono ? Theme.monoFont(11) : Theme.textFont(13)

    width: parent ? parent.width : 0
    implicitHeight: Math.max(labelText.y + labelText.height, shownValue.y + shownValue.height)

    FontMetrics {
        id: labelMetrics
        font: labelText.font
    }

    VlText {
        id: labelText
        y: Math.max(0, root.shownValue.baselineOffset - baselineOffset)
        width: root.labelWidth
        text: root.label
        font: Theme.textFont(12)
        color: Theme.ink3
    }
    VlText {
        id: plainValue
        objectName: root.selectable ? "" : root.valueName
        visible: !root.selectable
        x: root.labelWidth + 14
        y: Math.max(0, labelText.baselineOffset - baselineOffset)
        width: root.width - x
        text: root.value
        font: root.valueFont
        color: root.color
        wrapMode: root.elide === Text.ElideNone ? Text.WrapAtWordBoundaryOrAnywhere : Text.NoWrap
        elide: root.elide
    }
    VlSelectableText {
        id: selectableValue
        objectName: root.selectable ? root.valueName : ""
        visible: root.selectable
        x: root.labelWidth + 14
        y: Math.max(0, labelText.baselineOffset - baselineOffset)
        width: root.width - x
        text: root.selectable ? root.value : ""
        font: root.valueFont
        color: root.color
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
    }
}
