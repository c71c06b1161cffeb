import QtQuick
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// After the last day: why the next page failed, and the button that asks for it.
ColumnLayout {
    id: footer

    required property var model

    spacing: 8

    Item { implicitHeight: 8 }
    Notice {
        objectName: "moreError"
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.maximumWidth: footer.width - 20
        visible: footer.model.moreError !== ""
        kind: Notice.Kind.Error
        text: footer.model.moreError
    }
    GhostButton {
        objectName: "loadMore"
        Layout.leftMargin: 10
        visible: footer.model.hasMore
        small: true
        enabled: footer.model.load !== TimelineModel.Loading
        text: footer.model.load === TimelineModel.Loading ? "Loading\u2026" : "Load More"
        onClicked: footer.model.loadMore()
    }
}
