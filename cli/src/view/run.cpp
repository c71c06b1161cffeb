/*
 * Starts the viewer: it obtains the workspace token, the run token and the listening socket, then
 * reports the URL and accepts connections. The first failure among these is returned before a
 * browser is opened or anything is printed.
 */
#include "view/run.hpp"

#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "api/client.hpp"
#include "api/url.hpp"
#include "auth/token.hpp"
#include "view/listener.hpp"
#include "view/opener.hpp"
#include "view/token.hpp"

namespace velmora::view {
namespace {

void say(std::string_view text) { std::fputs(fmt::format("{}\n", text).c_str(), stdout); }

void warn() { std::fputs("could not open a browser; open the URL above. Ctrl-C stops the server.\n", stderr); }

}  // namespace

Result<> run(std::string_view api_url, const ViewArgs& args, const Out& out) {
  auto token = auth::token_for_workspace(api_url, args.workspace);
  if (!token) return std::unexpected(token.error());
  api::Client client(api_url);
  client.set_token(std::move(*token));

  auto run_token = read_run_token();
  if (!run_token) return std::unexpected(run_token.error());
  auto listener = listen_on_loopback();
  if (!listener) return std::unexpected(listener.error());

  // Built before the run token is moved into the server below.
  const std::string url = fmt::format("http://127.0.0.1:{}/{}/", listener->port, *run_token);
  // Initializers run in the order written, so the client's base address is read before the client
  // is moved into the upstream.
  auto server = std::make_shared<const Server>(Server{
      .token = std::move(*run_token),
      // The redirects repeat this address to the browser: credentials never leave the program.
      .api = api::without_userinfo(client.base()),
      .upstream = std::make_shared<const ClientUpstream>(std::move(client)),
      .port = listener->port,
  });

  // The socket already listens, so a browser that connects before the accept loop starts waits in
  // the queue.
  const bool opened = !args.no_open && open_browser(url);
  // "opened" is false both when opening was declined and when it failed.
  out.json_or(nlohmann::json{{"opened", opened}, {"url", url}}, [&] {
    say(fmt::format("Velmora view: {}", url));
    if (args.no_open) {
      say("Open that URL in a browser. Ctrl-C stops the server.");
    } else if (opened) {
      say("Opened in your browser. Ctrl-C stops the server.");
    } else {
      warn();
    }
  });
  // Whoever reads the start lines waits for the URL while the server runs.
  std::fflush(stdout);
  // Never returns, so no success value follows.
  accept_forever(*listener, std::move(server));
}

}  // namespace velmora::view
