/*
 * Reads a question set with one JSON object per line. The file is loaded whole and checked as
 * UTF-8, then cut into lines that are parsed one by one. A line's error is plain text without its
 * place; the file reader adds path and line number and stops at the first bad line, so a caller
 * gets all questions or none.
 */
#include "eval/question.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "fs/read_file.hpp"
#include "text/utf8.hpp"

namespace velmora::eval {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The member's trimmed text when it is a string holding more than white space.
std::optional<std::string> non_blank(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string_view trimmed = utf8::trim(value.get_ref<const std::string&>());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::expected<Question, std::string> parse_question(std::string_view text, std::size_t line) {
  nlohmann::json value;
  try {
    // The line must hold exactly one JSON value; anything but white space after it is a parse
    // error.
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(fmt::format("not valid JSON ({})", e.what()));
  }
  if (!value.is_object()) return std::unexpected("expected a JSON object");
  Question question{.line = line};

  const auto q = value.find("q");
  auto q_text = q == value.end() ? std::nullopt : non_blank(*q);
  if (!q_text) return std::unexpected("\"q\" must be a non-empty string");
  question.q = std::move(*q_text);

  const auto expect = value.find("expect");
  const std::string bad_expect = "\"expect\" must be a non-empty list of page slugs";
  if (expect == value.end() || !expect->is_array() || expect->empty()) return std::unexpected(bad_expect);
  for (const auto& element : *expect) {
    // One bad element fails the whole line. Repeated slugs are kept, in the order given.
    auto slug = non_blank(element);
    if (!slug) return std::unexpected(bad_expect);
    question.expect.push_back(std::move(*slug));
  }

  // A null note counts as absent, while an empty or blank string is kept untrimmed.
  if (const auto note = value.find("note"); note != value.end() && !note->is_null()) {
    if (!note->is_string()) return std::unexpected("\"note\" must be a string");
    question.note = note->get<std::string>();
  }
  return question;
}

Result<std::vector<Question>> read_questions(const std::filesystem::path& file) {
  auto bytes = fs::read_file(file);
  if (!bytes) return err(fmt::format("could not read {}: {}", file.string(), bytes.error().message()));
  if (!utf8::valid(*bytes)) {
    return err(fmt::format("could not read {}: stream did not contain valid UTF-8", file.string()));
  }
  std::string_view text = *bytes;
  while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  std::vector<Question> questions;
  std::size_t number = 0;
  while (!text.empty()) {
    // Without a newline the rest of the text is the last line. A newline at the very end leaves no
    // text, so it adds no empty line.
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines are counted before they are skipped, so numbers match what an editor shows.
    ++number;
    if (utf8::trim(line).empty()) continue;
    auto question = parse_question(line, number);
    if (!question) return err(fmt::format("{}:{}: {}", file.string(), number, question.error()));
    questions.push_back(std::move(*question));
  }
  if (questions.empty()) return err(fmt::format("{} holds no questions", file.string()));
  return questions;
}

}  // namespace velmora::eval
