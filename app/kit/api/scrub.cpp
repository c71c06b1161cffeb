#include "kit/api/scrub.hpp"

#include <QRegularExpression>

#include <array>

namespace velmora::kit::api {
namespace {

struct Pattern {
  QRegularExpression expression;
  QString replacement;
};

Pattern compiled(const QString& pattern, const QString& replacement) {
  Pattern p{QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), replacement};
  p.expression.optimize();
  return p;
}

// Built once, on first use; only read afterwards, so any thread may share them.
const std::array<Pattern, 4>& patterns() {
  static const std::array<Pattern, 4> list = [] {
    const QString mask = QString::fromUtf8(Scrub::mask);
    return std::array<Pattern, 4>{
        // A bearer value, or a value after "token" and "=" or ":", keeping what introduces it.
        compiled(QStringLiteral(R"((?i)(bearer\s+)[^\s"']{8,}|(token\s*[=:]\s*)[^\s"']+)"),
                 QStringLiteral("\\1\\2") + mask),
        // The service's personal tokens by their prefix.
        compiled(QStringLiteral(R"(\b)") + QString::fromUtf8(Scrub::personalTokenPrefix) +
                     QStringLiteral(R"([A-Za-z0-9_-]+)"),
                 mask),
        // Long token-like runs that are not part of a path, a file name or a longer word.
        compiled(QStringLiteral(R"((?<![/\w.-])[A-Za-z0-9_\-]{40,}(?![/\w.-]))"), mask),
        // The value of a quoted JSON key that ends in "token", which the first pattern misses.
        compiled(QStringLiteral(R"((?i)("[^"\\]*token"\s*:\s*")(?:[^"\\]|\\.)+("))"),
                 QStringLiteral("\\1") + mask + QStringLiteral("\\2")),
    };
  }();
  return list;
}

}  // namespace

QString Scrub::text(const QString& text) {
  QString result = text;
  for (const Pattern& pattern : patterns()) result.replace(pattern.expression, pattern.replacement);
  return result;
}

}  // namespace velmora::kit::api
