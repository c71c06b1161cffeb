import QtQuick

// A short text of a transcript block, never read as markup: a plain Text rather than
// VlText's control, which costs more to make, and a long transcript makes thousands.
Text {
    textFormat: Text.PlainText
}
