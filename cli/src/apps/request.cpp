/*
 * Turns a parsed apps subcommand into the one HTTP request that carries it out, without sending
 * it. A visitor picks the method, path and optional body for each kind of command, and the path
 * helpers encode a name before joining it.
 */
#include "apps/request.hpp"

#include <fmt/format.h>

#include "api/encode.hpp"
#include "overloaded.hpp"

namespace velmora::apps {
namespace {

std::string app_path(std::string_view app) { return "/v1/apps/" + api::encode_segment(app); }

std::string subject_path(std::string_view app, std::string_view subject) {
  return fmt::format("{}/subjects/{}", app_path(app), api::encode_segment(subject));
}

}  // namespace

AppsRequest request_for(const AppsCommand& command) {
  return std::visit(
      Overloaded{
          [](const Issue& c) {
            nlohmann::json body = {{"app", c.app}};
            // Without a lifetime the member is left out altogether, not sent as null.
            if (c.expires_in_days) body["expires_in_days"] = *c.expires_in_days;
            return AppsRequest{"POST", "/v1/apps", std::move(body)};
          },
          [](const List&) { return AppsRequest{"GET", "/v1/apps", std::nullopt}; },
          [](const Revoke& c) {
            std::string path = app_path(c.app);
            // Without a key the DELETE addresses the app itself; with one it addresses that key
            // alone.
            if (c.key) path += "/keys/" + api::encode_segment(*c.key);
            return AppsRequest{"DELETE", std::move(path), std::nullopt};
          },
          [](const Export& c) { return AppsRequest{"GET", subject_path(c.app, c.subject), std::nullopt}; },
          [](const Forget& c) { return AppsRequest{"DELETE", subject_path(c.app, c.subject), std::nullopt}; },
      },
      command);
}

}  // namespace velmora::apps
