/*
 * Decodes the catalogue of model providers and merges its two lists into the one a user picks
 * from. Decoding nests from catalogue to provider to variable, and a fault at any level fails the
 * whole. The merge works on copies, so the decoded lists stay as received.
 */
#include "kit/api/records/provider_catalog.hpp"

#include <QCollator>
#include <QLocale>

#include <algorithm>

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

json::Decoded<ProviderCatalog::Provider::Variable> ProviderCatalog::Provider::Variable::fromJson(
    const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Variable{
      .name = r.required<QString>("name"),
      .label = r.optional<QString>("label"),
      .placeholder = r.optional<QString>("placeholder"),
  });
}

// Absent variables stay distinct from an empty list, since the member is optional and has no
// fallback.
json::Decoded<ProviderCatalog::Provider> ProviderCatalog::Provider::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Provider{
      .id = r.required<QString>("id"),
      .name = r.required<QString>("name"),
      .baseUrl = r.optional<QString>("base_url"),
      .auth = r.optional<QString>("auth"),
      .wire = r.optional<QString>("wire"),
      .site = r.optional<QString>("site"),
      .variables = r.optional<std::vector<Variable>>("variables"),
  });
}

std::vector<ProviderCatalog::Provider> ProviderCatalog::all() const {
  std::vector<Provider> others;
  for (const Provider& provider : providers) {
    // Compares ids and not names, so a provider that repeats a built-in id under another name is
    // still left out. Repeats within providers itself are not removed.
    const bool builtIn = std::any_of(builtin.begin(), builtin.end(),
                                     [&](const Provider& b) { return b.id == provider.id; });
    if (!builtIn) others.push_back(provider);
  }
  // Built on each call from the default locale, so the order follows the locale in force at that
  // time.
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Names that differ only in case compare equal, so the stable sort is what keeps them in reply
  // order.
  std::stable_sort(others.begin(), others.end(), [&](const Provider& a, const Provider& b) {
    return collator.compare(a.name, b.name) < 0;
  });
  // The built-in providers keep the order of the reply; only the others are sorted.
  std::vector<Provider> result = builtin;
  result.insert(result.end(), others.begin(), others.end());
  return result;
}

json::Decoded<ProviderCatalog> ProviderCatalog::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(ProviderCatalog{
      .builtin = r.required<std::vector<Provider>>("builtin"),
      .providers = r.required<std::vector<Provider>>("providers"),
  });
}

// The replies these records come in.
template Result<ProviderCatalog> APIClient::decode<ProviderCatalog>(const QByteArray&);

}  // namespace velmora::kit::api
