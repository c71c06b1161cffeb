#include "apps/render.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "json/member.hpp"
#include "json/tolerant.hpp"

namespace velmora::apps {
namespace {

const nlohmann::json* array_member(const nlohmann::json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(name);
  return it != value.end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

std::string issued_text(const nlohmann::json& reply) {
  const std::string app = text(reply, "app");
  const std::string prefix = text(reply, "prefix");
  return fmt::format(
      "Connected {}.\nKey prefix: {}\nCredential (shown once; store it as a secret):\n{}\n"
      "Revoke it with: velmora apps revoke {} --key {}\n",
      app, prefix, text(reply, "key"), app, prefix);
}

std::string listed_text(const nlohmann::json& reply) {
  const auto* apps = array_member(reply, "apps");
  if (apps == nullptr || apps->empty()) return "No app is connected.\n";
  std::string out;
  for (const auto& app : *apps) {
    out += fmt::format("{}{}\n", text(app, "app"), json::is_true(app, "disabled") ? " (revoked)" : "");
    const auto* keys = array_member(app, "keys");
    if (keys == nullptr) continue;
    for (const auto& key : *keys) {
      out += fmt::format("  {}  {}  last used {}\n", text(key, "prefix"),
                         json::text_member(key, "revoked_at") ? "revoked" : "live",
                         json::text_member(key, "last_used_at").value_or("never"));
    }
  }
  return out;
}

std::string revoked_text(const nlohmann::json& reply, const Revoke& command) {
  if (command.key) return fmt::format("Revoked key {} of {}.\n", *command.key, command.app);
  return fmt::format("Revoked {}: {} key(s) now refused.\n", command.app,
                     json::count(reply, "revoked_keys").value_or(0));
}

std::string forgotten_text(const nlohmann::json& reply, const Forget& command) {
  return fmt::format("Erased {} memories of {} in {}.\n", json::count(reply, "forgotten").value_or(0),
                     command.subject, command.app);
}

std::string pretty_text(const nlohmann::json& reply) {
  return reply.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace velmora::apps
