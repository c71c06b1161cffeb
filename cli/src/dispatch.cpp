#include "dispatch.hpp"

#include "about/about.hpp"
#include "apps/apps.hpp"
#include "auth/sign_in.hpp"
#include "eval/run.hpp"
#include "knowledge/knowledge.hpp"
#include "logs/run.hpp"
#include "not_available.hpp"
#include "status/run.hpp"
#include "telemetry/command.hpp"

namespace velmora {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace

Result<> run(const Cli& cli, const Out& out) {
  const std::string_view api_url = cli.api_url;
  const auto knowledge = [&](const auto&) { return knowledge::run(cli.command, api_url, out); };
  return std::visit(
      Overloaded{
          [&](const Login&) { return auth::login(api_url, out); },
          [&](const Logout&) { return auth::logout(api_url, out); },
          [&](const Ask& c) { return knowledge(c); },
          [&](const Search& c) { return knowledge(c); },
          [&](const Eval& c) { return eval::run(c.command, api_url, out); },
          [&](const Note& c) { return knowledge(c); },
          [&](const Page& c) { return knowledge(c); },
          [&](const Export& c) { return knowledge(c); },
          [&](const Mcp&) -> Result<> { return not_available("mcp"); },
          [&](const Import&) -> Result<> { return not_available("import"); },
          [&](const Sources& c) { return knowledge(c); },
          [&](const Logs& c) { return logs::run(c.command, api_url, out); },
          [&](const Jobs&) -> Result<> { return not_available("jobs"); },
          [&](const Apps& c) { return apps::run(api_url, c.workspace, c.command, out.json); },
          [&](const Public& c) { return knowledge(c); },
          [&](const SecurityPage& c) { return knowledge(c); },
          [&](const Telemetry& c) { return telemetry::command(c.action, out); },
          [&](const Status& c) { return status::command(api_url, c.args, out.json); },
          [&](const View&) -> Result<> { return not_available("view"); },
          [&](const About&) { return about::run(out); },
      },
      cli.command);
}

}  // namespace velmora
