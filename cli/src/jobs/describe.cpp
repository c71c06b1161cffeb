/*
 * Learns about an installed agent by running its own program with short status commands. describe
 * locates the program, captures its version and sign-in output, and turns both into one JSON
 * object, which render_agents can print as a line of text. A probe that yields nothing is no
 * error: it reads as an empty version or as not signed in. Login details are kept short, and parts
 * containing "@" are left out.
 */
#include "jobs/describe.hpp"

#include <cstdio>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "auth/scrub.hpp"
#include "fs/path_text.hpp"
#include "jobs/agent.hpp"
#include "jobs/execute.hpp"
#include "jobs/locate.hpp"
#include "json/member.hpp"
#include "text/lines.hpp"
#include "text/printable.hpp"
#include "text/utf8.hpp"

namespace velmora::jobs {
namespace {

// Applies to each probe separately; describe runs two in a row for a found agent, so it may wait
// about twice this long.
constexpr std::chrono::seconds kProbeTimeout{15};
// A Claude label above this many bytes is dropped whole, whereas Codex's login text is cut at
// kMaxLoginChars.
constexpr std::size_t kMaxShownBytes = 40;
constexpr std::size_t kMaxLoginChars = 40;

// A method or plan shown only when it is short and cannot be an e-mail address.
std::optional<std::string> shown_label(const nlohmann::json& value, const char* name) {
  auto it = value.is_object() ? value.find(name) : value.end();
  if (it == value.end() || !it->is_string()) return std::nullopt;
  std::string label = it->get<std::string>();
  if (label.size() > kMaxShownBytes || label.find('@') != std::string::npos) return std::nullopt;
  return label;
}

}  // namespace

std::optional<Captured> capture(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  proc::Launch launch;
  launch.program = program;
  // The first argv entry is the program itself by convention; the real arguments follow it.
  launch.argv = {fs::path_text(program)};
  launch.argv.insert(launch.argv.end(), arguments.begin(), arguments.end());
  launch.environment = auth::scrub_inherited_tokens();
  auto finished = execute(std::move(launch), std::nullopt, kProbeTimeout, kProbeOutputCap);
  if (!finished) return std::nullopt;
  // Both streams are converted to valid UTF-8 here because parts of them end up in JSON, and
  // nlohmann::json throws when it dumps invalid UTF-8 by default.
  return Captured{utf8::lossy(finished->stdout_bytes), finished->success, utf8::lossy(finished->stderr_bytes)};
}

std::string version_line(const std::optional<Captured>& probe) {
  if (!probe) return {};
  return std::string(utf8::trim(split_lines(probe->stdout_text).front()));
}

SignIn claude_sign_in(const std::optional<Captured>& probe) {
  if (!probe) return {};
  auto status = nlohmann::json::parse(utf8::trim(probe->stdout_text), nullptr, false);
  // The object test comes first because value() throws on other types; a failed parse is not an
  // object either. Only a literal true counts, not "true" or 1.
  if (!status.is_object() || status.value("loggedIn", nlohmann::json()) != nlohmann::json(true)) return {};
  const auto method = shown_label(status, "authMethod");
  const auto plan = shown_label(status, "subscriptionType");
  // Gives "method (plan)" when both are known, the one that is known otherwise, and an empty text
  // for neither.
  std::string login = method && plan ? fmt::format("{} ({})", *method, *plan) : method.value_or(plan.value_or(""));
  return {true, std::move(login)};
}

SignIn codex_sign_in(const std::optional<Captured>& probe) {
  if (!probe) return {};
  // The status line may be on either stream. The newline between them keeps the end of one from
  // merging with the start of the other.
  const std::string both = fmt::format("{}\n{}", probe->stdout_text, probe->stderr_text);
  for (std::string_view line : split_lines(both)) {
    // The match is case-sensitive, so "Not logged in" does not pass for a sign-in.
    if (line.find("Logged in") == std::string_view::npos) continue;
    constexpr std::string_view kUsing = "Logged in using";
    const std::size_t at = line.find(kUsing);
    if (at == std::string_view::npos) return {true, ""};
    std::vector<std::string_view> words;
    std::string_view rest = line.substr(at + kUsing.size());
    // Splits the rest of the line at Unicode white space. trim_start leaves a visible character in
    // front, so every round takes at least one and the loop ends.
    while (!(rest = utf8::trim_start(rest)).empty()) {
      std::size_t end = 0;
      while (end < rest.size()) {
        std::size_t next = end;
        // `next` has already moved past the character read; `end` follows only if that was no
        // space, so the word stops before it.
        if (utf8::is_white_space(utf8::next_scalar(rest, next))) break;
        end = next;
      }
      std::string_view word = rest.substr(0, end);
      // Only the word with the "@" is dropped; those around it stay.
      if (word.find('@') == std::string_view::npos) words.push_back(word);
      rest.remove_prefix(end);
    }
    const std::string joined = fmt::format("{}", fmt::join(words, " "));
    // Cutting by scalars, not bytes, cannot split a multi-byte character.
    return {true, std::string(utf8::prefix_scalars(joined, kMaxLoginChars))};
  }
  return {};
}

nlohmann::json describe(Agent agent, const Paths& paths) {
  const auto program = locate(agent, paths);
  // This object has just two keys, so readers must check `found` before relying on the others.
  if (!program) return {{"agent", name(agent)}, {"found", false}};
  const std::string version = version_line(capture(*program, {"--version"}));
  const SignIn sign_in = agent == Agent::Claude ? claude_sign_in(capture(*program, {"auth", "status", "--json"}))
                                                : codex_sign_in(capture(*program, {"login", "status"}));
  return {{"agent", name(agent)},
          {"found", true},
          {"logged_in", sign_in.logged_in},
          {"login", sign_in.logged_in ? sign_in.login : ""},
          {"path", fs::path_text(*program)},
          {"version", version}};
}

void render_agents(const std::vector<nlohmann::json>& descriptions) {
  for (const auto& description : descriptions) {
    const std::string agent = text(description, "agent");
    std::string line;
    if (description.value("found", false)) {
      const auto& version = description.value("version", nlohmann::json());
      const std::string login = text(description, "login");
      const std::string state = !description.value("logged_in", false) ? "not signed in"
                                : login.empty()                        ? "signed in"
                                                                       : fmt::format("signed in ({})", login);
      line = fmt::format("{}: {} — {} — {}", agent, version.is_string() ? version.get<std::string>() : "?",
                         text(description, "path"), state);
    } else {
      line = fmt::format("{}: not found", agent);
    }
    // The newline is added after printable has run, so it stays a real line end.
    line = printable(line) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
}

}  // namespace velmora::jobs
