import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// A page's toolbar, across the page's top: an optional title with a one-line detail under
// it, then the page's controls at the trailing end, every one of them `controlHeight` tall.
// The title keeps its width when room runs short; a control that may give way (a search
// field) says so with its own least width.
RowLayout {
    id: root

    property string title
    property string detail
    readonly property int controlHeight: 28

    Layout.fillWidth: true
    Layout.topMargin: 10
    Layout.bottomMargin: 10
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    spacing: 8

    // The controls are the children after the heading.
    function sizeControls() {
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child !== heading && child.implicitHeight !== undefined && child.implicitHeight !== controlHeight)
                child.implicitHeight = controlHeight
        }
    }
    onChildrenChanged: sizeControls()
    Component.onCompleted: sizeControls()

    ColumnLayout {
        id: heading
        objectName: "toolbarHeading"
        Layout.fillWidth: true
        Layout.minimumWidth: titleText.implicitWidth
        Layout.preferredWidth: titleText.implicitWidth
        spacing: 2

        VlText {
            id: titleText
            objectName: "toolbarTitle"
            visible: root.title !== ""
            text: root.title
            font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
            color: Theme.ink
        }
        VlText {
            objectName: "subtitle"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.detail
            font: Theme.textFont(12)
            color: Theme.ink3
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
