#pragma once

#include <string_view>

// Substring tests that gate detector rows: far cheaper than running a row that cannot match.
namespace velmora_redact {

bool contains(std::string_view text, std::string_view literal);

// `needle` is lower-case ASCII; a byte of `text` matches its letter in either ASCII case.
bool contains_ascii_caseless(std::string_view text, std::string_view needle);

}  // namespace velmora_redact
