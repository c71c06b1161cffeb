#pragma once

#include <QString>

#include <optional>

#include "kit/cli/line_splitter.hpp"

namespace velmora::kit::cli {

// Keeps the last non-empty line of a stream that arrives in chunks (a child's standard
// error). Lines are cut at each newline byte before they are decoded, so a line or a
// character split across reads is seen whole, and a secret split from the words before it
// still reaches the scrubber in one line.
class LastLine {
 public:
  // A longer line is passed over; the one before it stays.
  explicit LastLine(qsizetype longest = qsizetype{64} << 10) : splitter_(longest) {}

  void feed(const QByteArray& chunk);
  // The last non-empty line, counting a final line without a newline.
  std::optional<QString> finish();

 private:
  void keep(const QStringList& lines);

  LineSplitter splitter_;
  std::optional<QString> last_;
};

}  // namespace velmora::kit::cli
