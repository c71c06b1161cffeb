/*
 * Filters token variables out of a copy of the environment, meant for a child process; this
 * process's own environment stays unchanged.
 */
#include "auth/scrub.hpp"

#include <unistd.h>

#include <velmora_token_vars/token_vars.hpp>

#include "text/utf8.hpp"

namespace velmora::auth {

bool is_token_var(std::string_view name) {
  if (!utf8::valid(name)) return false;
  return velmora_token_vars::is_token_variable(name);
}

std::vector<std::string> scrub_token_vars(const std::vector<std::string>& entries) {
  std::vector<std::string> kept;
  kept.reserve(entries.size());
  for (const auto& entry : entries) {
    // For an entry without '=' find returns npos, and substr then takes the whole entry as the
    // name.
    const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
    if (!is_token_var(name)) kept.push_back(entry);
  }
  return kept;
}

std::vector<std::string> scrub_inherited_tokens() {
  std::vector<std::string> entries;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
  return scrub_token_vars(entries);
}

}  // namespace velmora::auth
