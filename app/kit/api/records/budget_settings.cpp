/*
 * Decodes the workspace's limits and switches so that one bad field does not cost the whole reply.
 * Fields are read one by one through helpers that replace a failure with a fallback, and only a
 * top level that is not an object is an error. The settings map is stricter and is kept or dropped
 * as a whole. Lookups then go through entry, on which compilerPaused relies.
 */
#include "kit/api/records/budget_settings.hpp"

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

namespace {

// One field read on its own: its fallback when missing, null or unreadable.
template <class T>
T tolerant(const ObjectReader& object, const char* key, T fallback) {
  const nlohmann::json* value = object.member(key);
  if (value == nullptr) return fallback;
  auto decoded = json::Wire<T>::decode(*value);
  return decoded ? std::move(*decoded) : fallback;
}

// Like tolerant, but an unreadable value becomes absent, so the caller cannot tell it from a
// missing one.
template <class T>
std::optional<T> tolerantOptional(const ObjectReader& object, const char* key) {
  const nlohmann::json* value = object.member(key);
  if (value == nullptr) return std::nullopt;
  auto decoded = json::Wire<T>::decode(*value);
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

// Every section and every entry must be an object, else the whole map is empty.
std::map<QString, BudgetSettings::Section> sections(const nlohmann::json* value) {
  if (value == nullptr || !value->is_object()) return {};
  std::map<QString, BudgetSettings::Section> result;
  for (const auto& [sectionName, section] : value->items()) {
    // Returning here also discards the sections already gathered: {"a":{},"b":5} gives an empty
    // map, not one with "a".
    if (!section.is_object()) return {};
    BudgetSettings::Section entries;
    for (const auto& [key, entry] : section.items()) {
      // An entry fails only when it is not an object, since its own fields are read tolerantly.
      auto decoded = BudgetSettings::Entry::fromJson(entry);
      if (!decoded) return {};
      entries.emplace(QString::fromStdString(key), std::move(*decoded));
    }
    result.emplace(QString::fromStdString(sectionName), std::move(entries));
  }
  return result;
}

}  // namespace

json::Decoded<BudgetSettings::Entry> BudgetSettings::Entry::fromJson(const nlohmann::json& value) {
  // The tolerant reads below cannot fail, so this check is what rejects a non-object.
  if (!value.is_object()) return std::unexpected(json::DecodeFailure{});
  const ObjectReader r(value);
  return Entry{
      .number = tolerantOptional<std::int64_t>(r, "value"),
      .flag = tolerantOptional<bool>(r, "value"),
      .source = tolerant<QString>(r, "source", QStringLiteral("default")),
      .inheritedNumber = tolerantOptional<std::int64_t>(r, "inherited"),
  };
}

// Strict, unlike its neighbours: one field of the wrong type fails the record, and BudgetSettings
// then reads its usage as absent.
json::Decoded<BudgetSettings::UsageSoFar> BudgetSettings::UsageSoFar::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(UsageSoFar{
      .compileTokensToday = r.optional<std::int64_t>("compile_tokens_today"),
      .compileTokensMonth = r.optional<std::int64_t>("compile_tokens_month"),
      .spendMonthUsdMicros = r.optional<std::int64_t>("spend_month_usd_micros"),
  });
}

// The pointer leads into the settings map, so it must not outlive this object or the removal of
// that entry.
const BudgetSettings::Entry* BudgetSettings::entry(const QString& section, const QString& key) const {
  const auto s = settings.find(section);
  if (s == settings.end()) return nullptr;
  const auto e = s->second.find(key);
  return e == s->second.end() ? nullptr : &e->second;
}

bool BudgetSettings::compilerPaused() const {
  const Entry* paused = entry(QStringLiteral("coding_agents"), QStringLiteral("paused"));
  // Comparing the optional with true makes an absent flag count as not paused, as when the value
  // is a number.
  return paused != nullptr && paused->flag == true;
}

json::Decoded<BudgetSettings> BudgetSettings::fromJson(const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(json::DecodeFailure{});
  const ObjectReader r(value);
  return BudgetSettings{
      .editable = tolerant<bool>(r, "editable", false),
      .role = tolerantOptional<QString>(r, "role"),
      .settings = sections(r.member("settings")),
      .usage = tolerantOptional<UsageSoFar>(r, "usage"),
  };
}

// The replies these records come in.
template Result<BudgetSettings> APIClient::decode<BudgetSettings>(const QByteArray&);

}  // namespace velmora::kit::api
