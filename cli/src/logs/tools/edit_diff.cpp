#include "logs/tools/edit_diff.hpp"

#include <string_view>

#include "logs/jsonl/fields.hpp"
#include "logs/jsonl/lines.hpp"

namespace velmora::logs::tools {
namespace {

// Appends each line of `text`, prefixed; a final line break does not start another line.
void append_lines(std::string& out, std::string_view text, char prefix) {
  for (const std::string_view line : jsonl::text_lines(text)) {
    if (!out.empty()) out.push_back('\n');
    out.push_back(prefix);
    out.append(line);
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
