#pragma once

#include <string>
#include <string_view>

namespace velmora::api {

// One URL path segment: ASCII letters, digits and "-._~" stay, every other byte is %XX.
std::string encode_segment(std::string_view text);

// A query-string name or value: as a segment, plus "!()*" kept; a space is "%20".
std::string encode_query_component(std::string_view text);

// A form field name or value: like a query component, but a space is "+".
std::string encode_form_component(std::string_view text);

}  // namespace velmora::api
