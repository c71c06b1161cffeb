#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/command.hpp"
#include "jobs/job.hpp"

// The exact command line and standard input each agent gets for one job.
namespace velmora::jobs {

struct Invocation {
  std::vector<std::string> arguments;  // after the program path
  std::string input;
};

Invocation invocation(Agent agent, const Job& job, const std::optional<std::string>& model,
                      const std::filesystem::path& work_folder);

// Where Codex is told to leave its final answer.
std::filesystem::path last_message_path(const std::filesystem::path& work_folder);

// Whether the run must not start: an argument (other than the system text itself) that
// asks an agent to drop its safeguards, or a value from the service that the agent could
// take as an option of its own (a model outside the plain-name pattern, a system text
// that reaches the command line and begins with "-").
bool refused(const Invocation& invocation, const Job& job, Agent agent, const std::optional<std::string>& model);

// Letters, digits and "._:/@+-", beginning with a letter or digit, at most 128 bytes.
bool plain_model_name(std::string_view model);

}  // namespace velmora::jobs
