#pragma once

#include <optional>
#include <string_view>

namespace velmora::logs {

// How much of a session is sent, ordered from least to most.
enum class Detail { Summary, Messages, Full };

// The JSON word of a level: "summary", "messages" or "full".
std::string_view detail_word(Detail detail);
std::optional<Detail> detail_from_word(std::string_view word);

}  // namespace velmora::logs
