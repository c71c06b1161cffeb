import QtQuick
import QtQuick.Controls.Basic
import Velmora.Bar

// A thin scroll bar that shows, while there is more to scroll to, as its view scrolls or the
// pointer is over it or over the item it sits in (its view, or the table it stands beside).
ScrollBar {
    id: root

    // Watches the pointer over the item the bar sits in (its view, as a view's bar).
    property HoverHandler viewHover: null

    policy: ScrollBar.AsNeeded
    padding: 2
    minimumSize: 0.08
    // A reader says its role, "scroll bar", after this.
    Accessible.name: vertical ? "Vertical" : "Horizontal"

    // A ScrollView places only its style's own bars; this one it leaves where it was made, at
    // its top left corner. Placed here as the style places its own.
    readonly property ScrollView scrollView: parent as ScrollView
    // (A Binding's value is read even while it does not hold: hence the guards.)
    Binding on x {
        when: root.scrollView !== null
        value: root.vertical ? (root.scrollView?.width ?? 0) - root.width : root.scrollView?.leftPadding ?? 0
    }
    Binding on y {
        when: root.scrollView !== null
        value: root.vertical ? root.scrollView?.topPadding ?? 0 : (root.scrollView?.height ?? 0) - root.height
    }
    Binding on height {
        when: root.scrollView !== null && root.vertical
        value: root.scrollView?.availableHeight ?? 0
    }
    Binding on width {
        when: root.scrollView !== null && !root.vertical
        value: root.scrollView?.availableWidth ?? 0
    }

    onParentChanged: {
        if (viewHover)
            viewHover.destroy()
        viewHover = parent ? viewHoverMaker.createObject(parent) : null
    }
    Component {
        id: viewHoverMaker
        HoverHandler {}
    }

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: root.pressed ? Theme.ink3 : Theme.line
        opacity: root.policy === ScrollBar.AlwaysOn
                 || ((root.active || root.hovered || (root.viewHover?.hovered ?? false))
                     && root.size < 1) ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 200 }
        }
    }
    background: Item {}
}
