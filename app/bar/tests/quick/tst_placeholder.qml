import QtQuick
import QtTest
import Velmora.Bar

VlTestCase {
    id: testCase
    name: "StatePlaceholder"
    width: 640
    height: 480

    property int retries: 0

    StatePlaceholder {
        id: placeholder
        anchors.fill: parent
        onRetry: ++testCase.retries
    }

    function shown() {
        const parts = []
        for (const name of ["indicator", "symbol", "title", "message", "retry"])
            if (findChild(placeholder, name).visible)
                parts.push(name)
        return parts
    }

    function test_childrenPerKind_data() {
        return [
            { tag: "loading ignores the rest", kind: Design.Loading, message: "m", retry: true, shown: ["indicator", "title"] },
            { tag: "empty alone", kind: Design.Empty, message: undefined, retry: false, shown: ["symbol", "title"] },
            { tag: "empty with all", kind: Design.Empty, message: "m", retry: true, shown: ["symbol", "title", "message", "retry"] },
            { tag: "error alone", kind: Design.Error, message: undefined, retry: false, shown: ["symbol", "title"] },
            { tag: "error with message", kind: Design.Error, message: "m", retry: false, shown: ["symbol", "title", "message"] },
            { tag: "error with retry", kind: Design.Error, message: null, retry: true, shown: ["symbol", "title", "retry"] }
        ]
    }

    function test_childrenPerKind(row) {
        placeholder.kind = row.kind
        placeholder.title = "Title"
        placeholder.message = row.message
        placeholder.retryable = row.retry
        placeholder.systemImage = "book"
        compare(shown(), row.shown)
        const symbol = findChild(placeholder, "symbol")
        if (row.kind === Design.Error) {
            compare(symbol.name, "warning")  // whatever the given symbol
            verify(Qt.colorEqual(symbol.color, Theme.danger))
        } else if (row.kind === Design.Empty) {
            compare(symbol.name, "book")
            verify(Qt.colorEqual(symbol.color, Theme.ink3))
        }
    }

    function test_tryAgainCallsRetry() {
        retries = 0
        placeholder.kind = Design.Error
        placeholder.retryable = true
        const button = findChild(placeholder, "retry")
        compare(button.text, "Try Again")
        mouseClick(button)
        compare(retries, 1)
    }

    function test_longMessageWrapsCentredWithin420() {
        placeholder.kind = Design.Error
        placeholder.title = "Could not load pages"
        placeholder.message = "The server answered with an error. ".repeat(12)
        placeholder.retryable = false
        const message = findChild(placeholder, "message")
        tryVerify(() => message.width <= 420, 1000, "width " + message.width)
        waitForRendering(placeholder)
        verify(message.lineCount > 2)
        const centre = message.mapToItem(placeholder, message.width / 2, 0).x
        fuzzyCompare(centre, placeholder.width / 2, 1)
        compare(message.horizontalAlignment, TextEdit.AlignHCenter)
        compare(message.selectByMouse, true)
        compare(message.textFormat, TextEdit.PlainText)
    }

    function test_titleFaces() {
        placeholder.kind = Design.Loading
        const title = findChild(placeholder, "title")
        compare(title.font.family, Fonts.text)
        verify(Qt.colorEqual(title.color, Theme.ink3))
        placeholder.kind = Design.Empty
        compare(title.font.family, Fonts.display)
        compare(title.font.weight, Font.DemiBold)
        verify(Qt.colorEqual(title.color, Theme.ink))
    }
}
