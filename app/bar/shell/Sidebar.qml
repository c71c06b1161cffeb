import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velmora.Kit
import Velmora.Bar

// The window's left column: the brand with the window's menu, the pages in their groups
// (the arrow keys walk them) and, at the foot, the account and sync footers. The keyboard
// meets them in that order.
VlPage {
    id: root

    required property Router router
    property BarModel bar
    property WorkspaceModel workspace
    // The tray menu's model, whose entries the window's menu shows; none: no menu button.
    property TrayMenuModel trayMenu

    // A page was chosen by a click: it takes the keyboard. A walk with the arrow keys keeps it here.
    signal pageChosen()
    // A command of the window was chosen from its menu (WindowTables.windowCommands' ids).
    signal windowCommand(string id)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            spacing: 8

            BrandLockup {
                Layout.fillWidth: true
            }
            GhostButton {
                id: menuButton
                objectName: "menuButton"
                visible: root.trayMenu !== null
                small: true
                iconName: "open-menu"
                Accessible.name: "Main Menu"
                Accessible.role: Accessible.ButtonMenu
                onClicked: windowMenu.popup(menuButton, 0, menuButton.height + 4)
                VlToolTip {
                    shown: menuButton.hovered && !windowMenu.visible
                    text: "Main Menu"
                }
                WindowMenu {
                    id: windowMenu
                    objectName: "windowMenu"
                    model: root.trayMenu
                    commands: WindowTables.windowCommands
                    onCommandChosen: (id) => root.windowCommand(id)
                }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical: VlScrollBar {}
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                id: pages
                objectName: "sidebarPages"
                width: parent.width
                spacing: 2
                focus: true
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTabList
                Accessible.name: "Pages"

                KeyboardFocus {
                    id: pagesFocus
                    item: pages
                }
                Keys.onUpPressed: root.router.move(Destination.Up)
                Keys.onDownPressed: root.router.move(Destination.Down)

                Repeater {
                    model: WindowTables.sidebarGroups
                    ColumnLayout {
                        id: group
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Layout.topMargin: index > 0 ? 14 : 0
                        spacing: 2
                        Eyebrow {
                            visible: group.modelData.label.length > 0
                            text: group.modelData.label
                            Layout.leftMargin: 10
                            Layout.rightMargin: 10
                            Layout.bottomMargin: 4
                        }
                        // This qmllint cannot see the sidebar's id from inside a delegate.
                        // qmllint disable unqualified
                        Repeater {
                            model: group.modelData.destinations
                            SidebarItem {
                                required property int modelData
                                objectName: "sidebar_" + WindowTables.name(modelData)
                                Layout.fillWidth: true
                                destination: modelData
                                router: root.router
                                // The list's ring is drawn round the page it is on.
                                ringShown: selected && pagesFocus.shown
                                onChosen: root.pageChosen()
                            }
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }

        // The rule between the pages and the footers.
        Hairline {
            Layout.fillWidth: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 10
            AccountNotice {
                objectName: "accountNotice"
                Layout.fillWidth: true
                workspace: root.workspace
            }
            AccountFooter {
                objectName: "accountFooter"
                Layout.fillWidth: true
                workspace: root.workspace
                bar: root.bar
                router: root.router
            }
            Hairline {
                Layout.fillWidth: true
            }
            SyncFooter {
                objectName: "syncFooter"
                Layout.fillWidth: true
                bar: root.bar
            }
        }
    }
}
