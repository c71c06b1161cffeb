#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "jobs/command.hpp"

// `velmora jobs agents`: which agent programs are installed and signed in.
namespace velmora::jobs {

struct Captured {
  std::string stdout_text;  // decoded as UTF-8, invalid sequences replaced
  bool success = false;
  std::string stderr_text;
};

// Runs a short probe: null standard input, no token variables, 15 seconds, 64 KiB of
// output; nothing when it could not run, ran too long or printed too much.
std::optional<Captured> capture(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// {"agent","found"} for a missing program, else also "logged_in", "login", "path", "version".
nlohmann::json describe(Agent agent, const Paths& paths);

// Reading the probes' answers.
std::string version_line(const std::optional<Captured>& probe);
struct SignIn {
  bool logged_in = false;
  std::string login;
};
SignIn claude_sign_in(const std::optional<Captured>& probe);
SignIn codex_sign_in(const std::optional<Captured>& probe);

// One line per description on standard output.
void render_agents(const std::vector<nlohmann::json>& descriptions);

}  // namespace velmora::jobs
