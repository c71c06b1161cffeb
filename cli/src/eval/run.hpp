#pragma once

#include <string_view>

#include "error.hpp"
#include "eval/command.hpp"
#include "out.hpp"

namespace velmora::eval {

inline constexpr std::uint32_t kMaxK = 25;

// `velmora eval search`: asks every question of the set and reports hit@1, hit@k and MRR.
Result<> run(const Search& args, std::string_view api_url, const Out& out);
Result<> run(const Command& command, std::string_view api_url, const Out& out);

}  // namespace velmora::eval
