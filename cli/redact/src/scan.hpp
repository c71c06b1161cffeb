#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "patterns.hpp"

// Hand-written matchers of the rows that the engine runs too slowly over ordinary text.
// Each returns exactly the engine's leftmost match of its row's pattern at or after `from`
// (a differential test holds them to it).
namespace velmora_redact::patterns {

std::optional<Match> scan_jwt(std::string_view text, std::size_t from);
std::optional<Match> scan_email(std::string_view text, std::size_t from);
std::optional<Match> scan_phone(std::string_view text, std::size_t from);
std::optional<Match> scan_ipv4(std::string_view text, std::size_t from);
std::optional<Match> scan_entropy(std::string_view text, std::size_t from);

}  // namespace velmora_redact::patterns
