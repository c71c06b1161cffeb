import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Velmora.Bar

VlTestCase {
    name: "FieldAndInset"
    width: 400
    height: 300

    Column {
        id: column
        x: 20
        y: 20
        width: 300
        spacing: 6

        Rectangle { id: above; width: 300; height: 10 }
        VlField {
            id: field
            width: 300
            contentItem: TextField { id: input; text: "question"; background: null }
        }
        Rectangle { id: below; width: 300; height: 10 }
        VlField {
            id: bare
            padding: 0
            contentItem: Rectangle { implicitWidth: 50; implicitHeight: 20; color: "red" }
        }
        VlInset {
            id: square
            radius: 0
            padding: 6
            Rectangle { implicitWidth: 40; implicitHeight: 10 }
        }
    }

    function geometry(item) {
        const p = item.mapToItem(column, 0, 0)
        return [p.x, p.y, item.width, item.height, item.implicitWidth, item.implicitHeight].join(",")
    }

    function test_focusLightsBorderAndHaloWithoutMovingAnything() {
        const halo = findChild(field, "halo")
        const border = findChild(field, "border")
        verify(halo && border)
        const before = [geometry(field), geometry(below), geometry(input), geometry(halo)]
        verify(Qt.colorEqual(halo.color, "transparent"))
        verify(Qt.colorEqual(border.border.color, Theme.fieldLine))

        field.focused = true
        compare([geometry(field), geometry(below), geometry(input), geometry(halo)], before)
        verify(Qt.colorEqual(halo.color, Theme.accentSoft))
        verify(Qt.colorEqual(border.border.color, Theme.accent))
        // The halo is the box grown by 3 on each side, with corners of 11 round the box's 8.
        const h = halo.mapToItem(field, 0, 0)
        compare([h.x, h.y, halo.width, halo.height], [-3, -3, field.width + 6, field.height + 6])
        compare(halo.radius, 11)
        compare(border.radius, 8)
        field.focused = false
    }

    // A field drawn without the focus outline shows that it has the keyboard by a tinted fill:
    // no accent border, no halo, nothing moved.
    function test_focusWithoutTheOutlineTintsTheFill() {
        const fill = field.background
        const before = [geometry(field), geometry(below), geometry(input)]
        verify(Qt.colorEqual(fill.color, Theme.bg2))
        field.outline = false
        field.focused = true
        verify(!Qt.colorEqual(fill.color, Theme.bg2))
        verify(Qt.colorEqual(fill.color, Qt.tint(Theme.bg2, Theme.accentSoft)))
        verify(Qt.colorEqual(findChild(field, "border").border.color, Theme.fieldLine))
        verify(Qt.colorEqual(findChild(field, "halo").color, "transparent"))
        compare([geometry(field), geometry(below), geometry(input)], before)
        field.focused = false
        verify(Qt.colorEqual(fill.color, Theme.bg2))
        field.outline = true
    }

    function test_paddingSetsTheOuterSize() {
        compare(field.height, input.implicitHeight + 16)
        compare([bare.width, bare.height], [50, 20])  // padding 0: the box is the content
        const border = findChild(bare, "border")
        compare([border.width, border.height, border.border.width], [50, 20, 1])  // inside the box
    }

    function test_insetWithSquareCorners() {
        compare([square.width, square.height], [52, 22])
        compare(square.background.radius, 0)
        verify(Qt.colorEqual(square.background.color, Theme.bg))
        verify(Qt.colorEqual(square.background.border.color, Theme.line2))
    }
}
