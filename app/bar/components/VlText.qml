import QtQuick
import QtQuick.Controls.Basic

// A line of text as every view shows it: never read as markup, since outside text
// (names, server messages) may hold any characters. Font and colour come from the page.
Label {
    textFormat: Text.PlainText
}
