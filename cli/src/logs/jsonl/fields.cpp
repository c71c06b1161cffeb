/*
 * Reads typed members out of parsed JSON and writes parsed values back as compact text. The
 * readers turn each simdjson error, whether a missing key, a wrong type or a value that is not an
 * object, into an empty optional, so callers need no error handling of their own. Text and
 * elements they return point into the parser's document and die with its next parse, while the
 * compact form is an owned string.
 */
#include "logs/jsonl/fields.hpp"

#include <algorithm>
#include <array>
#include <vector>
#include <charconv>

#include "logs/record/serialise.hpp"

namespace velmora::logs::jsonl {
namespace {

template <class Number>
void append_number(std::string& out, Number value) {
  // A 64-bit integer needs at most 20 characters, sign included, so the conversion cannot run out
  // of room and its error code is not checked.
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void append_compact(std::string& out, element value) {
  switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: {
      out.push_back('[');
      bool first = true;
      for (element item : array(value)) {
        if (!first) out.push_back(',');
        first = false;
        append_compact(out, item);
      }
      out.push_back(']');
      return;
    }
    case simdjson::dom::element_type::OBJECT: {
      // Like every JSON map this program writes: keys in ascending byte order, and of a
      // key given twice only the later value.
      std::vector<simdjson::dom::key_value_pair> fields(object(value).begin(), object(value).end());
      // The sort must be stable: equal keys stay in input order, which lets the loop below keep
      // the last of them. {"b":1,"a":2,"b":3} becomes {"a":2,"b":3}.
      std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
      out.push_back('{');
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i + 1 < fields.size() && fields[i + 1].key == fields[i].key) continue;
        // A written member cannot end in "{", so that byte at the end means no member has been
        // written yet. The loop index would not do, since skipped duplicates advance it too.
        if (out.back() != '{') out.push_back(',');
        append_json_string(out, fields[i].key);
        out.push_back(':');
        append_compact(out, fields[i].value);
      }
      out.push_back('}');
      return;
    }
    case simdjson::dom::element_type::STRING: append_json_string(out, std::string_view(value)); return;
    case simdjson::dom::element_type::INT64: append_number(out, std::int64_t(value)); return;
    case simdjson::dom::element_type::UINT64: append_number(out, std::uint64_t(value)); return;
    case simdjson::dom::element_type::DOUBLE: append_json_number(out, double(value)); return;
    case simdjson::dom::element_type::BOOL: out.append(bool(value) ? "true" : "false"); return;
    case simdjson::dom::element_type::NULL_VALUE: out.append("null"); return;
  }
}

}  // namespace

std::optional<element> member(element value, std::string_view key) {
  // A member holding JSON null is found and returned as a null element; only the typed readers
  // treat it as absent.
  element found;
  if (value[key].get(found) != simdjson::SUCCESS) return std::nullopt;
  return found;
}

std::optional<std::string_view> string_member(element value, std::string_view key) {
  std::string_view text;
  if (value[key].get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

std::optional<element> object_member(element value, std::string_view key) {
  const std::optional<element> found = member(value, key);
  if (!found || !found->is_object()) return std::nullopt;
  return found;
}

std::optional<array> array_member(element value, std::string_view key) {
  array found;
  if (value[key].get(found) != simdjson::SUCCESS) return std::nullopt;
  return found;
}

std::optional<bool> bool_member(element value, std::string_view key) {
  bool found = false;
  if (value[key].get(found) != simdjson::SUCCESS) return std::nullopt;
  return found;
}

// Both integer types are accepted because simdjson stores an integer as signed when it fits and as
// unsigned above that. 5 reads as 5, while -1 and 5.0 read as absent.
std::optional<std::uint64_t> count_member(element value, std::string_view key) {
  const std::optional<element> found = member(value, key);
  if (!found) return std::nullopt;
  if (found->is_uint64()) return std::uint64_t(*found);
  if (found->is_int64() && std::int64_t(*found) >= 0) return static_cast<std::uint64_t>(std::int64_t(*found));
  return std::nullopt;
}

std::optional<std::int64_t> int_member(element value, std::string_view key) {
  const std::optional<element> found = member(value, key);
  if (!found || found->type() == simdjson::dom::element_type::DOUBLE) return std::nullopt;
  std::int64_t number = 0;
  // An unsigned value above the signed range fails here, so 9223372036854775808 reads as absent
  // instead of wrapping to a negative.
  if (found->get(number) != simdjson::SUCCESS) return std::nullopt;
  return number;
}

std::optional<double> number_member(element value, std::string_view key) {
  const std::optional<element> found = member(value, key);
  if (!found || !found->is_number()) return std::nullopt;
  // Integers are converted too and lose precision beyond 2^53: 9007199254740993 reads as
  // 9007199254740992.
  return double(*found);
}

bool is_true(element value, std::string_view key) { return bool_member(value, key).value_or(false); }

std::string_view str_field(element value, std::string_view key) { return string_member(value, key).value_or(""); }

std::string compact(element value) {
  std::string out;
  append_compact(out, value);
  return out;
}

}  // namespace velmora::logs::jsonl
