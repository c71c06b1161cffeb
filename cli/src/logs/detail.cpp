/*
 * Maps detail levels to their words and back; the two switches of spelling must stay in step so
 * that a word written by one is read by the other.
 */
#include "logs/detail.hpp"

namespace velmora::logs {

std::string_view detail_word(Detail detail) {
  switch (detail) {
    case Detail::Summary: return "summary";
    case Detail::Messages: return "messages";
    case Detail::Full: return "full";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "full";
}

// The match is exact and case-sensitive, so "Full" gives nullopt.
std::optional<Detail> detail_from_word(std::string_view word) {
  if (word == "summary") return Detail::Summary;
  if (word == "messages") return Detail::Messages;
  if (word == "full") return Detail::Full;
  return std::nullopt;
}

}  // namespace velmora::logs
