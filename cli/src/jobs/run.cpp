/*
 * Carries out the jobs command: either describes the known agents or sets up a Runner and enters
 * the poll loop. For a run, the service client is made first, so a failure there ends the command
 * before any event is written. The started event then names the agents found on this machine, and
 * the loop takes over until it stops or fails.
 */
#include "jobs/run.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/client.hpp"
#include "jobs/agent.hpp"
#include "jobs/describe.hpp"
#include "jobs/execute.hpp"
#include "jobs/locate.hpp"
#include "jobs/runner.hpp"

namespace velmora::jobs {
namespace {

// A pipe whose reader died reports an error; a socket a hang-up.
bool stdout_gone() {
  // No events are asked for, since poll reports POLLERR and POLLHUP regardless; the zero timeout
  // makes the check return at once.
  pollfd watch{STDOUT_FILENO, 0, 0};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLERR | POLLHUP)) != 0;
}

Result<> list_agents(const Paths& paths, const Out& out) {
  std::vector<nlohmann::json> descriptions;
  for (Agent agent : kAgents) descriptions.push_back(describe(agent, paths));
  out.json_or({{"agents", descriptions}}, [&] { render_agents(descriptions); });
  return {};
}

Result<> run_jobs(const Run& command, std::string_view api_url, const Out& out) {
  auto service = client(api_url);
  if (!service) return std::unexpected(service.error());
  // The lines member is left out, so the default sink stays in place.
  Runner runner{.client = std::move(*service),
                .paths = command.paths,
                .timeout = job_timeout(command.timeout),
                .json = out.json,
                .agent = command.agent,
                .reader_gone = stdout_gone};
  // This list feeds only the started event. An empty one does not stop the run.
  std::vector<Agent> usable;
  for (Agent agent : kAgents) {
    if (command.agent && *command.agent != agent) continue;
    if (locate(agent, command.paths)) usable.push_back(agent);
  }
  if (auto written = runner.event(started(usable)); !written) return written;
  return poll_loop(runner, Loop{.once = command.once, .poll = command.poll});
}

}  // namespace

Result<> run(const Command& command, std::string_view api_url, const Out& out) {
  if (const auto* agents = std::get_if<Agents>(&command)) return list_agents(agents->paths, out);
  return run_jobs(std::get<Run>(command), api_url, out);
}

}  // namespace velmora::jobs
