#pragma once

#include <QString>

#include <map>

#include "kit/files/run_folder.hpp"

namespace velmora::kit::files {

// Copies of some of the user's files in a private temporary folder, gone with this object:
// a run that must leave the user's files as they are reads what they hold and writes only to
// the copies.
class PrivateCopies {
 public:
  PrivateCopies() = default;
  PrivateCopies(const PrivateCopies&) = delete;
  PrivateCopies& operator=(const PrivateCopies&) = delete;

  // Where to use `original` from now on: its copy, made at the first call, holding its bytes
  // when it is a regular file of at most `maxBytes` that could be read, else nothing yet (a
  // file that is there but was not copied is logged by its own name). Never `original` itself.
  QString copyOf(const QString& original, qint64 maxBytes);

 private:
  RunFolder folder_;
  std::map<QString, QString> copies_;
};

}  // namespace velmora::kit::files
