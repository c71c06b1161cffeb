#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace velmora::logs::jsonl {

// One JSON value parsed with `parser`, valid until its next parse. When `padded`, the bytes
// after `text` must be readable padding. Integers beyond 64 bits, which the parser refuses,
// are read as floating-point numbers, as JSON allows, and an escaped surrogate without its
// partner (a string cut in the middle of a character) as U+FFFD, so such a line is not lost.
std::optional<simdjson::dom::element> parse_value(simdjson::dom::parser& parser, std::string_view text, bool padded);

// `text` with every integer outside strings that does not fit 64 bits written in exponent
// form ("…e0"), or nothing when there is none.
std::optional<std::string> widen_big_integers(std::string_view text);

// `text` with every "\\u" escape of a surrogate that is not part of a high-low pair written
// as "\\ufffd", or nothing when there is none.
std::optional<std::string> replace_lone_surrogates(std::string_view text);

}  // namespace velmora::logs::jsonl
