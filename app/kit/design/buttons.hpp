#pragma once

#include <QString>
#include <QStringView>

// How the two button styles react: dimmed when disabled, lighter while pressed, and the
// outlined one lit while the pointer is over it (never when disabled).
namespace velmora::kit::design {

enum class ButtonStyle { Primary, Ghost };

double buttonOpacity(ButtonStyle style, bool enabled, bool pressed);
bool ghostLive(bool hovering, bool enabled);

// A control's text as shown: "&&" is a literal ampersand, a single "&" marks the mnemonic
// and is not drawn (a trailing one is kept).
QString mnemonicText(QStringView text);

}  // namespace velmora::kit::design
