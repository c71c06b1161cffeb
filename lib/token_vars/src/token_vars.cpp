/*
 * Builds the environment variable name for a workspace id, recognises such names and trims server
 * addresses. The id is read one character at a time: each step adds one output character, then
 * skips that character's whole byte sequence, valid or not.
 */
#include "velmora_token_vars/token_vars.hpp"

namespace velmora_token_vars {
namespace {

bool in(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// Bytes taken by the character at `pos`: a whole valid sequence, or the maximal
// invalid subpart (at least one byte), which a lossy decoder turns into one U+FFFD.
std::size_t character_length(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    // Some leads narrow the second byte, ruling out overlong forms, surrogates and values past
    // U+10FFFF. In ED A0 80, A0 exceeds 9F, so ED counts alone.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  std::size_t taken = 1;
  while (taken < length && pos + taken < text.size()) {
    const auto next = static_cast<unsigned char>(text[pos + taken]);
    if (!in(next, low, high)) break;
    // Only the second byte has a special range.
    low = 0x80;
    high = 0xBF;
    ++taken;
  }
  return taken;
}

}  // namespace

// Different ids can share a name: "a-b" and "a.b" both end in A_B.
std::string workspace_variable(std::string_view workspace_id) {
  std::string name = kTokenVarPrefix;
  for (std::size_t pos = 0; pos < workspace_id.size();) {
    const char c = workspace_id[pos];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else {
      name += '_';
    }
    // At least 1, so the loop ends.
    pos += character_length(workspace_id, pos);
  }
  return name;
}

bool is_token_variable(std::string_view name) {
  return name == kTokenVar || name.starts_with(kTokenVarPrefix);
}

std::string server_key(std::string_view address) {
  while (!address.empty() && address.back() == '/') address.remove_suffix(1);
  return std::string(address);
}

}  // namespace velmora_token_vars
