/*
 * Remembers the newest non-empty line the splitter returns; finish flushes the unterminated tail
 * first, so that tail can win.
 */
#include "kit/cli/last_line.hpp"

namespace velmora::kit::cli {

void LastLine::keep(const QStringList& lines) {
  for (const QString& line : lines) {
    if (!line.isEmpty()) last_ = line;
  }
}

void LastLine::feed(const QByteArray& chunk) { keep(splitter_.feed(chunk)); }

std::optional<QString> LastLine::finish() {
  keep(splitter_.finish());
  return last_;
}

}  // namespace velmora::kit::cli
