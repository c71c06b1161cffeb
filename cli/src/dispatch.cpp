#include "dispatch.hpp"

#include "about/about.hpp"
#include "apps/apps.hpp"
#include "auth/client.hpp"
#include "auth/sign_in.hpp"
#include "eval/run.hpp"
#include "import/run.hpp"
#include "jobs/run.hpp"
#include "knowledge/knowledge.hpp"
#include "logs/run.hpp"
#include "mcp/serve.hpp"
#include "not_available.hpp"
#include "overloaded.hpp"
#include "status/run.hpp"
#include "telemetry/command.hpp"
#include "view/run.hpp"

namespace velmora {

namespace {

// A command's result as the exit status to end with: 0 unless the command chose one.
Result<int> exit_status_of(Result<int> result) { return result; }
Result<int> exit_status_of(Result<> result) {
  if (!result) return std::unexpected(result.error());
  return 0;
}

}  // namespace

Result<int> run(const Cli& cli, const Out& out) {
  const std::string_view api_url = cli.api_url;
  const auto knowledge = [&](const auto&) { return knowledge::run(cli.command, api_url, out); };
  const auto handlers = Overloaded{
          [&](const Login&) { return auth::login(api_url, out); },
          [&](const Logout&) { return auth::logout(api_url, out); },
          [&](const Ask& c) { return knowledge(c); },
          [&](const Search& c) { return knowledge(c); },
          [&](const Eval& c) { return eval::run(c.command, api_url, out); },
          [&](const Note& c) { return knowledge(c); },
          [&](const Page& c) { return knowledge(c); },
          [&](const Export& c) { return knowledge(c); },
          [&](const Mcp&) -> Result<> {
            auto c = client(api_url);
            return c ? mcp::serve(*c) : std::unexpected(c.error());
          },
          [&](const Import& c) { return import::run(c.format, api_url, out); },
          [&](const Sources& c) { return knowledge(c); },
          [&](const Logs& c) { return logs::run(c.command, api_url, out); },
          [&](const Jobs& c) { return jobs::run(c.command, api_url, out); },
          [&](const Apps& c) { return apps::run(api_url, c.workspace, c.command, out.json); },
          [&](const Public& c) { return knowledge(c); },
          [&](const SecurityPage& c) { return knowledge(c); },
          [&](const Telemetry& c) { return telemetry::command(c.action, out); },
          [&](const Status& c) { return status::command(api_url, c.args, out.json); },
          [&](const View& c) { return view::run(api_url, c.args, out); },
          [&](const About&) { return about::run(out); },
  };
  return std::visit([&](const auto& command) { return exit_status_of(handlers(command)); }, cli.command);
}

}  // namespace velmora
