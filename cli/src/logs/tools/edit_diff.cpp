#include "logs/tools/edit_diff.hpp"

#include <string_view>

#include "logs/jsonl/fields.hpp"

namespace velmora::logs::tools {
namespace {

// Appends each line of `text`, prefixed; a final line break does not start another line.
void append_lines(std::string& out, std::string_view text, char prefix) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t newline = text.find('\n', pos);
    if (newline == std::string_view::npos) newline = text.size();
    std::string_view line = text.substr(pos, newline - pos);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!out.empty()) out.push_back('\n');
    out.push_back(prefix);
    out.append(line);
    pos = newline + 1;
  }
}

}  // namespace

std::string edit_diff(simdjson::dom::element edit) {
  std::string out;
  append_lines(out, jsonl::str_field(edit, "old_string"), '-');
  append_lines(out, jsonl::str_field(edit, "new_string"), '+');
  return out;
}

}  // namespace velmora::logs::tools
