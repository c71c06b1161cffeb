/*
 * Routes a parsed command to the code that carries it out. The command is a variant, and visiting
 * it picks one handler by the type it holds. Handlers get the API address and the output settings,
 * and their errors go back to the caller unprinted.
 */
#include "dispatch.hpp"

#include "auth/client.hpp"
#include "auth/sign_in.hpp"
#include "import/run.hpp"
#include "knowledge/knowledge.hpp"
#include "logs/run.hpp"
#include "mcp/serve.hpp"
#include "not_available.hpp"
#include "overloaded.hpp"
#include "view/run.hpp"

namespace velmora {

Result<> run(const Cli& cli, const Out& out) {
  const std::string_view api_url = cli.api_url;
  // Ignores the visited alternative and passes the whole variant on, so knowledge::run has to tell
  // its commands apart itself.
  const auto knowledge = [&](const auto&) { return knowledge::run(cli.command, api_url, out); };
  // std::visit needs a handler for each alternative: a new command type without one fails to
  // compile instead of being ignored at run time.
  return std::visit(
      Overloaded{
          [&](const Login&) { return auth::login(api_url, out); },
          [&](const Logout&) { return auth::logout(api_url, out); },
          [&](const Ask& c) { return knowledge(c); },
          [&](const Search& c) { return knowledge(c); },
          [&](const Eval&) -> Result<> { return not_available("eval"); },
          [&](const Note& c) { return knowledge(c); },
          [&](const Page& c) { return knowledge(c); },
          [&](const Export& c) { return knowledge(c); },
          [&](const Mcp&) -> Result<> {
            // The server starts only once a client exists; otherwise the client's error is the
            // command's result.
            auto c = client(api_url);
            return c ? mcp::serve(*c) : std::unexpected(c.error());
          },
          [&](const Import& c) { return import::run(c.format, api_url, out); },
          [&](const Sources& c) { return knowledge(c); },
          [&](const Logs& c) { return logs::run(c.command, api_url, out); },
          [&](const Jobs&) -> Result<> { return not_available("jobs"); },
          [&](const Apps&) -> Result<> { return not_available("apps"); },
          [&](const Public& c) { return knowledge(c); },
          [&](const SecurityPage& c) { return knowledge(c); },
          [&](const Telemetry&) -> Result<> { return not_available("telemetry"); },
          [&](const Status&) -> Result<> { return not_available("status"); },
          [&](const View& c) { return view::run(api_url, c.args, out); },
          [&](const About&) -> Result<> { return not_available("about"); },
      },
      cli.command);
}

}  // namespace velmora
