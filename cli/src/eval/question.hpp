#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error.hpp"

namespace velmora::eval {

// One question of the set: trimmed text, trimmed expected slugs, its line (from 1).
struct Question {
  std::string q;
  std::vector<std::string> expect;
  std::optional<std::string> note;
  std::size_t line = 0;
};

// One line of the set, or the line's message.
std::expected<Question, std::string> parse_question(std::string_view text, std::size_t line);

// Every question of the file, all checked before any is asked.
Result<std::vector<Question>> read_questions(const std::filesystem::path& file);

}  // namespace velmora::eval
