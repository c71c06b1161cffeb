/*
 * Settles whether telemetry is on and words the notice that shows a user the batch. Resolving
 * starts from the stored setting and lets a recognised override word replace it, after trimming
 * and lowercasing. The notice embeds the pretty form of the batch it is given.
 */
#include <array>

#include <fmt/format.h>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

// Unicode White_Space, UTF-8 encoded.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t",       "\n",       "\v",       "\f",       "\r",       " ",        "\u0085",   "\u00a0",   "\u1680",
    "\u2000",   "\u2001",   "\u2002",   "\u2003",   "\u2004",   "\u2005",   "\u2006",   "\u2007",   "\u2008",
    "\u2009",   "\u200a",   "\u2028",   "\u2029",   "\u202f",   "\u205f",   "\u3000"};

std::string_view trim_white_space(std::string_view text) {
  // One pass may not be enough, so passes repeat until one strips nothing. With a space and then a
  // tab before a word, the first pass strips the space, and the tab, listed earlier, goes in the
  // second.
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (const std::string_view space : kWhiteSpace) {
      if (text.starts_with(space)) text.remove_prefix(space.size()), trimmed = true;
      if (text.ends_with(space)) text.remove_suffix(space.size()), trimmed = true;
    }
  }
  return text;
}

}  // namespace

Setting Telemetry::resolve(Setting stored, const std::optional<std::string>& value) {
  if (!value) return stored;
  std::string word(trim_white_space(*value));
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (word == "0" || word == "no" || word == "off" || word == "false") return Setting::Off;
  if (word == "1" || word == "yes" || word == "on" || word == "true") return Setting::On;
  // An empty or unknown word keeps the stored choice, so a typo cannot flip it.
  return stored;
}

std::string Telemetry::notice(const UsageBatch& batch, std::string_view period) {
  return fmt::format(
      "Velmora sends anonymous usage data once per period: counts, bucketed durations and outcomes, with a random "
      "id and nothing that names a workspace, a person or a page.\n\n{}\n\nturn it off for good:  velmora telemetry "
      "off\nturn it off for a run: VELMORA_TELEMETRY=0\n\nexactly what this batch says, and nothing else does:\n{}\n",
      period, pretty(batch).value_or("{}"));
}

}  // namespace velmora_telemetry
