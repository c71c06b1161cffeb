import QtQuick
import QtQuick.Layouts
import Velmora.Bar

// The head of every page, across its top and of one height on every page: the page's title,
// its one-line detail after it on the same baseline, then the page's controls at the trailing
// end, every one of them `controlHeight` tall. The title keeps its width; the detail gives way
// first, elided; a control that may give way too (a search field) says so with its own least
// width.
Item {
    id: root

    property string title
    property string detail
    default property alias controls: row.data
    readonly property int controlHeight: 28

    Layout.fillWidth: true
    implicitHeight: controlHeight + 20

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 8

        // The controls are the children after the heading.
        function sizeControls() {
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child !== heading && child.implicitHeight !== undefined && child.implicitHeight !== root.controlHeight)
                    child.implicitHeight = root.controlHeight
            }
        }
        onChildrenChanged: sizeControls()
        Component.onCompleted: sizeControls()

        Item {
            id: heading
            objectName: "toolbarHeading"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: titleText.implicitWidth
            Layout.preferredWidth: titleText.implicitWidth + (detailText.visible ? 10 + detailText.implicitWidth : 0)

            VlText {
                id: titleText
                objectName: "toolbarTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: Theme.displayFont(19, Font.DemiBold, { letterSpacing: -0.4 })
                color: Theme.ink
            }
            VlText {
                id: detailText
                objectName: "subtitle"
                x: titleText.implicitWidth + 10
                width: Math.max(0, heading.width - x)
                anchors.baseline: titleText.baseline
                visible: text !== ""
                text: root.detail
                font: Theme.textFont(12)
                color: Theme.ink3
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
    }
}
