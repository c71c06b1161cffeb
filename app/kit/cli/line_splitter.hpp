#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace velmora::kit::cli {

// Cuts streamed bytes into lines at each newline byte. Lines are not trimmed (a carriage
// return stays); a character split across chunks decodes whole because bytes wait here
// until their line is complete.
class LineSplitter {
 public:
  // With `longest`, a longer line is dropped whole: an unfinished one is not kept once past it.
  explicit LineSplitter(std::optional<qsizetype> longest = std::nullopt) : longest_(longest) {}

  QStringList feed(const QByteArray& chunk);
  // The final partial line, if any; empties the buffer.
  QStringList finish();

 private:
  std::optional<qsizetype> longest_;
  QByteArray pending_;
  bool dropping_ = false;  // inside a line already found too long
};

}  // namespace velmora::kit::cli
