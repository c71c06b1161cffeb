#pragma once

#include <QByteArray>
#include <QStringList>

namespace velmora::kit {

// Cuts streamed bytes into lines at each newline byte. Lines are not trimmed (a carriage
// return stays); a character split across chunks decodes whole because bytes wait here
// until their line is complete.
class LineSplitter {
 public:
  QStringList feed(const QByteArray& chunk);
  // The final partial line, if any; empties the buffer.
  QStringList finish();

 private:
  QByteArray pending_;
};

}  // namespace velmora::kit
