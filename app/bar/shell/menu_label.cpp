/*
 * Passes a label unchanged to a widget menu, and rewrites it for a panel reached over dbusmenu.
 */
#include "shell/menu_label.hpp"

#include "kit/design/buttons.hpp"

namespace velmora::bar {

QString menuEntryText(const QString& label, MenuLabels labels) {
  if (labels == MenuLabels::Widget) return label;
  QString text = kit::design::mnemonicText(label);
  text.replace(u'_', QStringLiteral("__"));
  const qsizetype ampersand = text.indexOf(u'&');
  if (ampersand < 0 || ampersand == text.size() - 1) return text;  // Qt changes nothing
  const qsizetype underscore = text.indexOf(u'_');
  if (underscore >= 0 && underscore < ampersand) {
    // For "a_b&&c" the text is "a__b&c" here; replacing the underscore at 1 gives "a&_b&c".
    text[underscore] = u'&';
    return text;
  }
  return u'&' + text;
}

}  // namespace velmora::bar
