#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers shared by every module that measures, cuts or cleans text.
namespace velmora::utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid(std::string_view bytes);

// Decodes `bytes`, replacing each maximal invalid subsequence with one U+FFFD.
std::string lossy(std::string_view bytes);

// Removes Unicode White_Space from both ends (or one end).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
bool is_white_space(char32_t c);

// Number of Unicode scalar values of valid UTF-8 text.
std::size_t count_scalars(std::string_view text);

// Byte offset of the character boundary at or before (floor) or at or after (ceil) `index`.
std::size_t floor_boundary(std::string_view text, std::size_t index);
std::size_t ceil_boundary(std::string_view text, std::size_t index);

// The first `count` scalar values of valid UTF-8 text (all of it when shorter).
std::string_view prefix_scalars(std::string_view text, std::size_t count);

// Decodes one scalar value of valid UTF-8 text at `pos` and advances `pos` past it.
char32_t next_scalar(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of scalar value `c`.
void append(std::string& out, char32_t c);

// The scalar values of `bytes`, each invalid sequence read as U+FFFD.
std::u32string scalars(std::string_view bytes);

}  // namespace velmora::utf8
