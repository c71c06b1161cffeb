/*
 * Gives each job failure the word used for it and recognises a sign-in problem from an agent's own
 * text. The recognition is a plain search for phrases in a lowercased copy.
 */
#include "jobs/outcome.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace velmora::jobs {

std::string_view word(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::Timeout: return "timeout";
    case JobOutcome::CliMissing: return "cli-missing";
    case JobOutcome::NotLoggedIn: return "not-logged-in";
    case JobOutcome::CliError: return "cli-error";
    case JobOutcome::BadOutput: return "bad-output";
  }
  // Reached only by a value outside the enumerators.
  return "cli-error";
}

bool sounds_signed_out(std::string_view text) {
  static constexpr std::array<std::string_view, 7> kSignedOut = {
      "not logged in", "/login", "log in", "login", "unauthorized", "401", "invalid api key"};
  std::string lower(text);
  // Lowers A to Z whatever the locale, so "Invalid API key" matches its lowercase phrase; the
  // phrases must therefore be kept in lowercase.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return std::any_of(kSignedOut.begin(), kSignedOut.end(),
                     [&](std::string_view phrase) { return lower.find(phrase) != std::string::npos; });
}

}  // namespace velmora::jobs
