/*
 * Buffers bytes until a newline completes a line, and decodes only then. Between calls it carries
 * either the unfinished tail or the flag that an overlong line is still being skipped.
 */
#include "kit/cli/line_splitter.hpp"

namespace velmora::kit::cli {

QStringList LineSplitter::feed(const QByteArray& chunk) {
  qsizetype start = 0;
  if (dropping_) {
    const qsizetype newline = chunk.indexOf('\n');
    if (newline < 0) return {};
    dropping_ = false;
    start = newline + 1;
  }
  pending_.append(chunk.constData() + start, chunk.size() - start);
  QStringList lines;
  start = 0;
  for (qsizetype newline = pending_.indexOf('\n'); newline >= 0; newline = pending_.indexOf('\n', start)) {
    const qsizetype length = newline - start;
    if (!longest_ || length <= *longest_) lines << QString::fromUtf8(pending_.constData() + start, length);
    start = newline + 1;
  }
  pending_.remove(0, start);
  // With a limit of 4, "ab" waits, then "cde" makes 5 bytes and the buffer is cleared; what
  // follows is skipped through the next newline.
  if (longest_ && pending_.size() > *longest_) {
    pending_.clear();
    dropping_ = true;
  }
  return lines;
}

QStringList LineSplitter::finish() {
  QStringList rest;
  if (!pending_.isEmpty()) rest << QString::fromUtf8(pending_);
  pending_.clear();
  dropping_ = false;
  return rest;
}

}  // namespace velmora::kit::cli
