/*
 * Checks a date option by its form and hands the text back unchanged; month lengths are not
 * considered, so 2024-02-31 passes.
 */
#include "import/chat_date.hpp"

#include <fmt/format.h>

namespace velmora::import {
namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

bool is_day(std::string_view v) {
  // The length is tested first, which keeps the fixed indexes here and below inside the text.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!digit(v[i])) return false;
  }
  const int month = two_digits(v, 5);
  const int day = two_digits(v, 8);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

Result<std::string> checked_date(std::string_view option, std::string_view value) {
  if (!is_day(value)) return err(fmt::format("{} expects YYYY-MM-DD, got {}", option, value));
  return std::string(value);
}

}  // namespace velmora::import
