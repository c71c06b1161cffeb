#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "engine.hpp"
#include "velmora_redact/redact.hpp"

namespace velmora_redact {

// Every finding of every detector row over valid UTF-8 `text`, sorted by start and, for
// equal starts, longer first (ties keep table order, then text order); or the failure of
// the first row whose matcher gave up. `match_limit` bounds each search of the engine.
std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text,
                                                        std::uint32_t match_limit = engine::kMatchLimit);

}  // namespace velmora_redact
