/*
 * Rebuilds an identity answer as a session document: the workspace is copied whole, the member
 * takes the named fields of the principal, and is_owner is false. A body of another shape, or a
 * principal whose kind is not "member", gives nothing.
 */
#include "kit/brain/brain_web.hpp"
#include "kit/json/parse.hpp"

#include <nlohmann/json.hpp>

namespace velmora::kit::brain {

std::optional<QByteArray> BrainWeb::sessionShim(const QByteArray& meBody) {
  const auto parsed = json::parse(std::string_view(meBody.constData(), static_cast<std::size_t>(meBody.size())));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const auto workspace = parsed->find("workspace");
  const auto principal = parsed->find("principal");
  if (workspace == parsed->end() || !workspace->is_object()) return std::nullopt;
  if (principal == parsed->end() || !principal->is_object()) return std::nullopt;
  const auto kind = principal->find("kind");
  // is_string() must come before get_ref(), which throws on a value of another type.
  if (kind == principal->end() || !kind->is_string() || kind->get_ref<const std::string&>() != "member") {
    return std::nullopt;
  }

  nlohmann::json member = nlohmann::json::object();
  for (const char* key : {"id", "name", "display_name", "avatar_url", "role"}) {
    // A field that is missing or null is left out of the member, not written as null.
    if (const auto value = principal->find(key); value != principal->end() && !value->is_null()) member[key] = *value;
  }
  const nlohmann::json document{{"workspace", *workspace}, {"member", std::move(member)}, {"is_owner", false}};
  // The parser took only valid UTF-8, so the replacing handler never has to act.
  const std::string bytes = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace velmora::kit::brain
