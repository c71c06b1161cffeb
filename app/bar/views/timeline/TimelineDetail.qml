pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The chosen session as the service keeps it: a header and its turns when the body is a
// session record, else the body itself as text to select and copy.
Item {
    id: pane

    required property var model

    // While the list itself failed there is nothing to select: the list's error stands alone.
    readonly property string shows: pane.model.selection === "" && pane.model.load === TimelineModel.Failed ? "nothing"
                                   : pane.model.selection === "" ? "none"
                                   : pane.model.detailLoading ? "opening"
                                   : pane.model.detailError !== "" ? "failed"
                                   : pane.model.hasDetail ? "shown" : "nothing"

    StatePlaceholder {
        objectName: "detailPlaceholder"
        anchors.fill: parent
        visible: pane.shows === "none" || pane.shows === "opening" || pane.shows === "failed"
        kind: pane.shows === "none" ? Design.Empty : pane.shows === "opening" ? Design.Loading : Design.Error
        title: pane.shows === "none" ? "Select a session"
             : pane.shows === "opening" ? "Opening\u2026" : "Could not open the session"
        message: pane.shows === "none" ? "Its redacted record, as the server keeps it."
               : pane.shows === "failed" ? pane.model.detailError : undefined
        systemImage: pane.shows === "none" ? "chat" : "inbox"
        retryable: pane.shows === "failed"
        onRetry: pane.model.openSelected()
    }

    ColumnLayout {
        objectName: "transcript"
        anchors.fill: parent
        visible: pane.shows === "shown"
        spacing: 0

        PaneHeader {
            objectName: "recordHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            visible: pane.model.hasRecord
            eyebrow: "Agent session"
            title: pane.model.headerTitle
            // A session without a project is titled by its path.
            titleElide: pane.model.headerTitle.startsWith("/") ? Text.ElideMiddle : Text.ElideRight
            detail: pane.model.headerDetail
        }
        Hairline { Layout.fillWidth: true; visible: pane.model.hasRecord }

        ListView {
            id: turns
            objectName: "turns"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: pane.model.hasRecord
            clip: true
            spacing: 12
            topMargin: 20
            bottomMargin: 20
            leftMargin: 20
            rightMargin: 20
            model: pane.model.record
            ScrollBar.vertical: VlScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: TurnBubble {
                required property var model
                width: turns.width - turns.leftMargin - turns.rightMargin
                turn: model.turn
                transcript: pane.model.record
            }
        }
        Flickable {
            id: raw
            objectName: "rawBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !pane.model.hasRecord
            clip: true
            contentHeight: body.implicitHeight + 40
            ScrollBar.vertical: VlScrollBar { policy: ScrollBar.AlwaysOn }
            VlSelectableText {
                id: body
                objectName: "body"
                x: 20
                y: 20
                width: raw.width - 40
                text: pane.model.body
                font: Theme.monoFont(12)
                color: Theme.ink2
                wrapMode: TextEdit.WrapAnywhere
            }
        }
    }
}
