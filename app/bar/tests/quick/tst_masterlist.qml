import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "VlMasterList"
    width: 360
    height: 240

    property var selection: undefined
    property var written: []

    VlMasterList {
        id: list
        anchors.fill: parent
        idKey: "slug"
        selection: testCase.selection
        onSelected: (id) => {
            testCase.written.push(id)
            testCase.selection = id
        }
        row: Component {
            Text {
                required property var item
                objectName: "row-" + item.slug
                text: item.slug
                textFormat: Text.PlainText
                height: 22
            }
        }
        footer: Component {
            Text {
                objectName: "footer"
                text: "more"
                textFormat: Text.PlainText
            }
        }
    }

    function manyGroups() {
        const today = []
        for (let i = 0; i < 12; ++i)
            today.push({ slug: "t" + i })
        return [
            { id: "today", title: "Today", items: today },
            { id: "empty", title: "Nothing here", items: [] },
            { id: "later", items: [{ slug: "l0" }, { slug: "l1" }] }
        ]
    }

    function initEach() {
        list.groups = manyGroups()
        selection = undefined
        written = []
        list.positionViewAtBeginning()
        list.focus = false
        waitForItemPolished(list.contentItem)
    }

    function rowItem(slug) {
        const content = findChild(list.contentItem, "row-" + slug)
        return content ? content.parent.parent : null  // the row around its content
    }

    function test_keys_data() {
        return [
            { tag: "down from nothing: first", start: undefined, key: Qt.Key_Down, written: ["t0"] },
            { tag: "up from nothing: last", start: undefined, key: Qt.Key_Up, written: ["l1"] },
            { tag: "unknown selection counts as none", start: "gone", key: Qt.Key_Down, written: ["t0"] },
            { tag: "down across a heading", start: "t11", key: Qt.Key_Down, written: ["l0"] },
            { tag: "up across an empty group", start: "l0", key: Qt.Key_Up, written: ["t11"] },
            { tag: "no wrap at the top: written again", start: "t0", key: Qt.Key_Up, written: ["t0"] },
            { tag: "no wrap at the bottom", start: "l1", key: Qt.Key_Down, written: ["l1"] },
            { tag: "left moves nothing", start: "t3", key: Qt.Key_Left, written: [] },
            { tag: "right moves nothing", start: "t3", key: Qt.Key_Right, written: [] }
        ]
    }

    function test_keys(row) {
        selection = row.start
        list.forceActiveFocus()
        keyClick(row.key)
        compare(written, row.written)
    }

    function test_movingScrollsTheRowIntoView() {
        list.forceActiveFocus()
        keyClick(Qt.Key_Up)  // to the last row, far below
        compare(selection, "l1")
        waitForItemPolished(list.contentItem)
        const row = rowItem("l1")
        verify(row !== null)
        const top = row.mapToItem(list, 0, 0).y
        verify(top >= 0 && top + row.height <= list.height, "row at " + top)
    }

    function test_keysNeedFocus() {
        verify(!list.activeFocus)
        keyClick(Qt.Key_Down)
        compare(written, [])
    }

    function test_clickSelectsAndTakesFocus() {
        mouseClick(rowItem("t2"))
        compare(written, ["t2"])
        verify(list.activeFocus)
        mouseClick(rowItem("t2"))  // the selected row: not written again, still focused
        compare(written, ["t2"])
        keyClick(Qt.Key_Down)
        compare(written, ["t2", "t3"])
    }

    function test_looks() {
        selection = "t1"
        waitForItemPolished(list.contentItem)
        const selected = rowItem("t1")
        const plain = rowItem("t2")
        verify(Qt.colorEqual(selected.background.color, Theme.bg3))
        verify(findChild(selected, "selectionBar").visible)
        verify(Qt.colorEqual(plain.background.color, "transparent"))
        verify(!findChild(plain, "selectionBar").visible)
        mouseMove(plain)
        tryVerify(() => Qt.colorEqual(plain.background.color, Theme.bg2))
        verify(!findChild(plain, "selectionBar").visible)
        mouseMove(selected)  // selected stays selected under the pointer
        tryVerify(() => selected.hovered)
        verify(Qt.colorEqual(selected.background.color, Theme.bg3))
    }

    function test_selectionInNoGroupShowsNoRow() {
        selection = "gone"
        waitForItemPolished(list.contentItem)
        for (const slug of ["t0", "t1", "t2"])
            verify(!rowItem(slug).selected)
    }

    function test_noGroupsOnlyTheFooter() {
        list.groups = []
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        compare(written, [])
        compare(list.count, 0)
        verify(findChild(list.contentItem, "footer") !== null)
    }

    function test_groupsWithoutItemsShowTheirHeadings() {
        list.groups = [{ id: "a", title: "First", items: [] }, { id: "b", title: "", items: [] }, { id: "c", items: [] }]
        compare(list.count, 2)  // an empty title still heads; a missing one does not
        list.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(written, [])
    }
}
