#pragma once

#include <QString>

// Outside text (project names, error messages, server texts) made fit for one menu entry.
namespace velmora::kit::tray {

struct MenuText {
  QString label;    // ready for a menu: "&" written "&&" so it is never a mnemonic
  QString toolTip;  // the whole text when the label was shortened, else empty
  bool operator==(const MenuText&) const = default;
};

inline constexpr qsizetype menuLabelLimit = 100;

// Line breaks and other control characters become spaces; past `limit` characters the
// text is cut to `limit - 1` and "…" is added, never inside a surrogate pair.
MenuText menuText(const QString& text, qsizetype limit = menuLabelLimit);

// The same line as plain text, for a tooltip ("&" as written).
QString oneLine(const QString& text, qsizetype limit);

}  // namespace velmora::kit::tray
