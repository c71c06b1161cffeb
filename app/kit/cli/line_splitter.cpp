#include "kit/cli/line_splitter.hpp"

namespace velmora::kit {

QStringList LineSplitter::feed(const QByteArray& chunk) {
  pending_ += chunk;
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype newline = pending_.indexOf('\n'); newline >= 0; newline = pending_.indexOf('\n', start)) {
    lines << QString::fromUtf8(pending_.constData() + start, newline - start);
    start = newline + 1;
  }
  pending_.remove(0, start);
  return lines;
}

QStringList LineSplitter::finish() {
  QStringList rest;
  if (!pending_.isEmpty()) rest << QString::fromUtf8(pending_);
  pending_.clear();
  return rest;
}

}  // namespace velmora::kit
