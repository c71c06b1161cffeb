/*
 * Turns the JSON reply about the signed-in identity into nested records, then derives display text
 * and an avatar address from them. Each fromJson reads its members through an ObjectReader while
 * it builds the record, and finish then returns the record or the failure. Me's decoder reaches
 * the nested decoders by naming their types in required, so a fault deep inside fails the whole
 * reply.
 */
#include "kit/api/records/me.hpp"

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

json::Decoded<Me::Workspace> Me::Workspace::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Workspace{
      .id = r.required<QString>("id"),
      .name = r.required<QString>("name"),
      .avatarURL = r.optional<QString>("avatar_url"),
  });
}

json::Decoded<Me::Principal::Owner> Me::Principal::Owner::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Owner{.id = r.required<QString>("id"), .name = r.required<QString>("name")});
}

json::Decoded<Me::Principal> Me::Principal::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Principal{
      .kind = r.required<QString>("kind"),
      .id = r.required<QString>("id"),
      .name = r.required<QString>("name"),
      .displayName = r.optional<QString>("display_name"),
      .avatarURL = r.optional<QString>("avatar_url"),
      .role = r.optional<QString>("role"),
      .onBehalfOf = r.optional<Owner>("on_behalf_of"),
  });
}

json::Decoded<Me::Credential> Me::Credential::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Credential{
      .kind = r.required<QString>("kind"),
      .prefix = r.optional<QString>("prefix"),
      .scopes = r.optional<std::vector<QString>>("scopes"),
  });
}

QString Me::principalLabel() const {
  // The id stands in for an empty name, so name "" with id "u1" starts the label with "u1".
  const QString base = principal.name.isEmpty() ? principal.id : principal.name;
  if (principal.kind == u"agent") {
    // Must precede the dereference below, as an agent may come without an owner.
    if (!principal.onBehalfOf) return base + QStringLiteral(" (agent)");
    const auto& owner = *principal.onBehalfOf;
    return base + QStringLiteral(" (agent for ") + (owner.name.isEmpty() ? owner.id : owner.name) + u')';
  }
  // Reached only for kinds other than "agent", so an agent's role never shows in its label. Name
  // "Build" with role "admin" reads "Build · admin".
  if (!principal.role) return base;
  return base + QStringLiteral(" \u00B7 ") + *principal.role;
}

QString labelOfWorkspace(const QString& name, const QString& id) {
  if (name.isEmpty()) return id;
  return name + QStringLiteral(" (") + id + u')';
}

std::optional<QUrl> Me::avatarURL(const QUrl& relativeTo) const {
  if (!principal.avatarURL) return std::nullopt;
  const QUrl relative(*principal.avatarURL, QUrl::StrictMode);
  if (!relative.isValid()) return std::nullopt;
  return relativeTo.resolved(relative);
}

json::Decoded<Me> Me::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Me{
      .workspace = r.required<Workspace>("workspace"),
      .principal = r.required<Principal>("principal"),
      .credential = r.required<Credential>("credential"),
  });
}

// The replies these records come in.
template Result<Me> APIClient::decode<Me>(const QByteArray&);

}  // namespace velmora::kit::api
