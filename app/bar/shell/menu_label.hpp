#pragma once

#include <QString>

namespace velmora::bar {

// Where the tray menu's entries are drawn, which decides how their texts are written.
enum class MenuLabels {
  Widget,    // our QMenu on screen (an XEmbed tray): "&&" is an ampersand
  DBusMenu,  // the panel's own menu, which Qt fills over com.canonical.dbusmenu
};

// The text of the entry that shows `label` (a tray menu label: every "&" doubled) as typed.
//
// A dbusmenu label writes an underscore "__"; a single "_" marks the next character as the
// entry's access key and is not shown. Qt's exporter turns the first "&" of a text into that
// mark (unless it ends the text) and passes everything else on as it is. So the text for it is
// the label with its underscores doubled, and, when an "&" would be turned, a first "&" of its
// own: in place of an escaped underscore before the name's first "&" (Qt turns it back), else
// in front (the name's first character becomes the access key). Either way the panel shows
// the name as typed.
QString menuEntryText(const QString& label, MenuLabels labels);

}  // namespace velmora::bar
