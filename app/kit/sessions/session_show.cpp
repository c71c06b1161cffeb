#include "kit/sessions/session_show.hpp"

#include <QRegularExpression>

namespace velmora::kit {
namespace {

// Compiled once, on first use; only read afterwards, so every thread may share it.
const QRegularExpression& strayEscape() {
  static const QRegularExpression expression = [] {
    QRegularExpression e(QStringLiteral(R"RE((?<!\\)((?:\\\\)*)\\(?!["\\/bfnrtu]))RE"));
    e.optimize();
    return e;
  }();
  return expression;
}

}  // namespace

QString SessionShow::repairEscapes(const QString& text) {
  QString repaired = text;
  repaired.replace(strayEscape(), QStringLiteral(R"(\1\\)"));  // group 1, then two backslashes
  return repaired;
}

}  // namespace velmora::kit
