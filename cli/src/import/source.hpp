#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::import {

// One note to upload: its upload path, its already redacted body and how many spans
// redaction replaced in it.
struct Source {
  std::string path;
  std::string body;
  std::size_t redactions = 0;
};

// Where the notes go: the word sent with every upload and the text the user reads.
struct Scope {
  std::string_view word;
  std::string_view target;
};

inline Scope scope_for(bool shared) {
  return shared ? Scope{"shared", "the shared brain"} : Scope{"personal", "your personal brain"};
}

}  // namespace velmora::import
