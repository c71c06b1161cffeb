#include "literal.hpp"

#include <string.h>

namespace velmora_redact {

bool contains(std::string_view text, std::string_view literal) {
  return memmem(text.data(), text.size(), literal.data(), literal.size()) != nullptr;
}

bool contains_ascii_caseless(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  if (text.size() < needle.size()) return false;
  const std::size_t last = text.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    std::size_t k = 0;
    while (k < needle.size() && (text[i + k] | 0x20) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace velmora_redact
