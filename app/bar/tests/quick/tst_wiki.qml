import QtQuick
import QtTest
import Velmora.Kit
import Velmora.Bar
import Velmora.Testing

// The Wiki page over its real model on a scripted service.
VlTestCase {
    id: testCase
    name: "Wiki"
    width: 1000
    height: 640

    WikiFixture { id: fixture }

    // The page's own background, for the pictures.
    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }
    Component {
        id: viewMaker
        WikiView { anchors.fill: parent }
    }

    // An ISO date `seconds` from now (negative: before now), without milliseconds.
    function isoFromNow(seconds) {
        return new Date(Date.now() + seconds * 1000).toISOString().replace(/\.\d{3}Z$/, "Z")
    }

    // Every item under `item` (itself included) for which `keep` holds.
    function itemsUnder(item, keep) {
        let found = keep(item) ? [item] : []
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            found = found.concat(itemsUnder(children[i], keep))
        return found
    }

    // The page with `pages` in its list, once the list is in.
    function showPages(pages) {
        const wikiPages = fixture.fresh()
        fixture.answer("GET", "/v1/pages", 200, JSON.stringify({ pages: pages }))
        const view = createTemporaryObject(viewMaker, testCase, { pages: wikiPages })
        verify(view !== null)
        tryVerify(() => fixture.quiet() && view.model.pagesState === 2)
        waitForItemPolished(view)
        return view
    }

    // The second line of each page row, by slug: the kind word and the age when shown.
    function rowLines(view) {
        const lines = {}
        for (const row of itemsUnder(view, (item) => item.objectName === "pageRow")) {
            const age = findChild(row, "pageAge")
            lines[row.item.slug] = findChild(row, "pageKind").text + (age.visible ? " " + age.text : "")
        }
        return lines
    }

    function test_pageRowsShowKindAndAge() {
        const view = showPages([
            { slug: "recent", entity_type: "guide", updated_at: isoFromNow(-30) },
            { slug: "ahead", updated_at: isoFromNow(3600) },
            { slug: "older", updated_at: isoFromNow(-2 * 3600) },
            { slug: "unreadable", updated_at: "last tuesday" },
            { slug: "undated" }
        ])
        tryVerify(() => Object.keys(rowLines(view)).length === 5)
        const lines = rowLines(view)
        compare(lines["recent"], "guide \u00b7 just now")
        compare(lines["ahead"], "page \u00b7 just now")
        compare(lines["unreadable"], "page")
        compare(lines["undated"], "page")
        // The locale's short words; not "just now", and it names the two hours.
        verify(/^page \u00b7 .*2.*$/.test(lines["older"]) && lines["older"].indexOf("just now") < 0, lines["older"])
    }
}
