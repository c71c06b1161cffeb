#pragma once

#include <functional>
#include <string>
#include <vector>

#include "logs/record/record.hpp"

namespace velmora::logs {

// Calls `visit` on every content string of the record, in order: repo, branch, then per
// turn its text and each call's path, input and output, and a subagent's description and
// turns. Identifiers, names, times, models and working directories are not content.
void for_each_content_string(SessionRecord& record, const std::function<void(std::string&)>& visit);
void for_each_turn_string(std::vector<Turn>& turns, const std::function<void(std::string&)>& visit);

// The texts that stand for the home folder, longest first: the home text itself and the
// dashed forms ("/" as "-") of the repository's folders inside it.
std::vector<std::string> home_patterns(const std::string& home, const std::string& repo);

// Writes the home folder as "~" in every content string; nothing for a home under 2 bytes.
void elide_home(SessionRecord& record, const std::string& home);

}  // namespace velmora::logs
