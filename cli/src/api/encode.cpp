/*
 * Percent-encodes text byte by byte for URLs and form bodies. The public functions share
 * percent_encode and differ only in which bytes they keep and how they write a space.
 */
#include "api/encode.hpp"

namespace velmora::api {
namespace {

// Plain ranges give the same answer in every locale, which isalnum would not.
bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool is_query_safe(unsigned char c) { return is_unreserved(c) || c == '!' || c == '(' || c == ')' || c == '*'; }

template <class Keep>
std::string percent_encode(std::string_view text, Keep keep, bool space_as_plus) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, byte 0xC3 would be negative and c >> 4 would index before kHex;
    // unsigned, it gives C and 3, so %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else if (c == ' ' && space_as_plus) {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string encode_segment(std::string_view text) { return percent_encode(text, is_unreserved, false); }

std::string encode_query_component(std::string_view text) { return percent_encode(text, is_query_safe, false); }

std::string encode_form_component(std::string_view text) { return percent_encode(text, is_query_safe, true); }

}  // namespace velmora::api
