/*
 * Asks for consent to an upload and reads one line, where anything but a clear yes counts as no. A
 * failed read is reported as an error, apart from end of input.
 */
#include "import/confirm.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace velmora::import {
namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool means_yes(std::string_view line) {
  while (!line.empty() && is_ascii_space(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_ascii_space(line.back())) line.remove_suffix(1);
  std::string lower(line);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "y" || lower == "yes";
}

}  // namespace

Result<bool> confirm(std::size_t count, std::string_view target, std::FILE* answers, std::FILE* prompt) {
  fmt::print(prompt, "Upload {} files to {}? [y/N] ", count, target);
  std::fflush(prompt);
  char* line = nullptr;
  std::size_t capacity = 0;
  errno = 0;
  const ssize_t length = ::getline(&line, &capacity, answers);
  // Saved at once, because building the string and freeing the buffer may change errno.
  const int read_error = errno;
  std::string text = length > 0 ? std::string(line, static_cast<std::size_t>(length)) : std::string();
  // getline may allocate the buffer even when it fails, so it is freed before the result is
  // examined.
  std::free(line);
  if (length < 0) {
    // getline returns -1 both at end of input and on failure; ferror tells them apart.
    if (std::ferror(answers)) return err(fmt::format("could not read stdin: {}", std::strerror(read_error)));
    return false;  // closed or empty input
  }
  return means_yes(text);
}

Result<bool> confirm(std::size_t count, std::string_view target) { return confirm(count, target, stdin, stderr); }

}  // namespace velmora::import
