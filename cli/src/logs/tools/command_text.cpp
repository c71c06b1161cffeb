/*
 * Turns a command into one line of shell text: a string is returned as is, and a list is reduced
 * to its string items, then read as a shell script call or joined word by word.
 */
#include "logs/tools/command_text.hpp"

#include <string_view>
#include <vector>

#include "text/utf8.hpp"

namespace velmora::logs::tools {
namespace {

// Goes by Unicode scalars rather than bytes, so a word holding a no-break space is quoted too.
bool has_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (utf8::is_white_space(utf8::next_scalar(text, pos))) return true;
  }
  return false;
}

// `sh -c SCRIPT`, `bash -lc SCRIPT` and the like: the script is what the agent ran.
bool is_shell_script(const std::vector<std::string_view>& words) {
  return words.size() == 3 && words[0].size() >= 2 && words[0].ends_with("sh") && !words[1].empty() &&
         words[1].starts_with('-') && words[1].ends_with('c');
}

void append_quoted(std::string& out, std::string_view word) {
  if (!word.empty() && !has_white_space(word)) {
    out.append(word);
    return;
  }
  out.push_back('\'');
  for (const char c : word) {
    if (c == '\'') {
      // Closes the quoted part, adds an escaped quote and opens a new part, as single quotes
      // cannot hold one.
      out.append("'\\''");
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
}

}  // namespace

std::string command_text(simdjson::dom::element command) {
  std::string_view text;
  if (command.get(text) == simdjson::SUCCESS) return std::string(text);
  simdjson::dom::array list;
  if (command.get(list) != simdjson::SUCCESS) return {};
  std::vector<std::string_view> words;
  for (simdjson::dom::element item : list) {
    std::string_view word;
    // Other items are dropped before the script check, so ["bash",1,"-lc","x"] has three words and
    // gives "x".
    if (item.get(word) == simdjson::SUCCESS) words.push_back(word);
  }
  if (is_shell_script(words)) return std::string(words[2]);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out.push_back(' ');
    append_quoted(out, words[i]);
  }
  return out;
}

}  // namespace velmora::logs::tools
