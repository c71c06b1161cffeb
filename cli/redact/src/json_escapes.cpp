#include "json_escapes.hpp"

#include <string.h>

#include <algorithm>

namespace velmora_redact {
namespace {

// The escape sequences of a JSON text in order. Outside its strings a JSON text holds no
// backslash, and inside them each backslash starts an escape or is the second of `\\`.
class Escapes {
 public:
  explicit Escapes(std::string_view json) : json_(json) { find_from(0); }

  // Moves on to the first escape that ends after `at`; whether one holds `at` strictly inside.
  bool inside(std::size_t at) {
    while (start_ < json_.size() && end_ <= at) find_from(end_);
    return start_ < at && at < end_;
  }
  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }

 private:
  void find_from(std::size_t from) {
    const void* slash = from < json_.size() ? memchr(json_.data() + from, '\\', json_.size() - from) : nullptr;
    start_ = slash != nullptr ? static_cast<std::size_t>(static_cast<const char*>(slash) - json_.data()) : json_.size();
    const std::size_t length = start_ + 1 < json_.size() && json_[start_ + 1] == 'u' ? 6 : 2;
    end_ = std::min(json_.size(), start_ + length);
  }

  std::string_view json_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

void keep_escapes_whole(std::string_view json, std::vector<Finding>& pieces) {
  Escapes escapes(json);
  for (Finding& piece : pieces) {
    if (escapes.inside(piece.start)) piece.start = escapes.end();
    if (escapes.inside(piece.end)) piece.end = escapes.start();
  }
  std::erase_if(pieces, [](const Finding& piece) { return piece.start >= piece.end; });
}

}  // namespace velmora_redact
