import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    name: "MainWindow"

    function make(destination) {
        const component = Qt.createComponent("qrc:/Velmora/Bar/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const properties = destination === undefined ? {} : { destination: destination }
        const window = component.createObject(null, properties)
        verify(window !== null)
        return window
    }

    function test_theSkeletonWindow() {
        const window = make()
        compare(window.title, "Velmora")
        compare([window.width, window.height], [1180, 740])
        compare([window.minimumWidth, window.minimumHeight], [900, 560])
        verify(Qt.colorEqual(window.color, Theme.bg))
        window.destroy()
    }

    function test_placeholderTitledWithTheDestination_data() {
        return [
            { tag: "default", destination: undefined, title: "Wiki" },
            { tag: "timeline", destination: "timeline", title: "Agent Sessions" },
            { tag: "projects", destination: "projects", title: "Projects & Sync" },
            { tag: "unknown", destination: "Usage", title: "Wiki" }
        ]
    }

    function test_placeholderTitledWithTheDestination(row) {
        const window = make(row.destination)
        const placeholder = findChild(window.contentItem, "pagePlaceholder")
        compare(placeholder.title, row.title)
        window.destroy()
    }
}
