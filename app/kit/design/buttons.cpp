#include "kit/design/buttons.hpp"

namespace velmora::kit::design {

double buttonOpacity(ButtonStyle style, bool enabled, bool pressed) {
  // Tested first, so a disabled button stays at 0.4 even while pressed.
  if (!enabled) return 0.4;
  if (!pressed) return 1.0;
  return style == ButtonStyle::Primary ? 0.8 : 0.7;
}

bool ghostLive(bool hovering, bool enabled) { return hovering && enabled; }

QString mnemonicText(QStringView text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;  // "&&" keeps one ampersand; "&x" keeps x
    }
    // Appended unexamined after a skip, so "&&&" gives "&&": the pair yields one, and the last has
    // nothing after it.
    shown.append(text[i]);
  }
  return shown;
}

}  // namespace velmora::kit::design
