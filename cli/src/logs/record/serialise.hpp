#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logs/record/record.hpp"

namespace velmora::logs {

// The compact JSON text of the record: keys in declared order, shortest round-trip numbers.
// `expected_bytes`, the size last measured, lets the text be built without regrowing.
std::string serialise(const SessionRecord& record, std::uint64_t expected_bytes = 0);

// Bytes of a serialised text, and of that text once more escaped as a JSON string value.
struct Size {
  std::uint64_t bytes = 0;
  std::uint64_t escaped = 0;
};

// What `serialise` would write, measured without building the text.
Size measure(const SessionRecord& record);
// The same, with the measure of each main-session turn, in order, put in `turn_sizes`.
Size measure(const SessionRecord& record, std::vector<Size>& turn_sizes);
Size measure(const Turn& turn);

// Bytes `text` takes inside a JSON string written by `serialise`, quotes not counted.
std::uint64_t escaped_len(std::string_view text);

// Appends `text` as a quoted JSON string with the escapes `serialise` uses.
void append_json_string(std::string& out, std::string_view text);

// Appends a finite `value` as the shortest JSON number that reads back to it; an exponent
// carries no "+" and no leading zeros ("1e-7", "1e21").
void append_json_number(std::string& out, double value);

}  // namespace velmora::logs
