#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::chat_export {

// Whether the text's top level is an array at all.
enum class TopLevel { Array, Other };

// Hands the raw text of each element of a JSON array to `visit`, in order, without parsing
// it: memory stays that of one element. Only the array's own punctuation is checked here
// (the visitor checks each element); a visitor's message stops the scan and is returned.
std::expected<TopLevel, std::string> scan_array(
    std::string_view text, const std::function<std::optional<std::string>(std::string_view element)>& visit);

}  // namespace velmora::chat_export
