#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct SearchResult {
  QString title;
  QString url;
  std::optional<QString> snippet;

  const QString& id() const { return url; }
  std::optional<QString> slug() const { return slug(url); }
  // The "slug" query item when it has a value, else the last piece of the decoded path.
  static std::optional<QString> slug(const QString& fromURL);

  static constexpr const char* wireName = "SearchResult";
  static json::Decoded<SearchResult> fromJson(const nlohmann::json& value);
  friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

struct SearchEnvelope {
  std::vector<SearchResult> results;

  static constexpr const char* wireName = "SearchEnvelope";
  static json::Decoded<SearchEnvelope> fromJson(const nlohmann::json& value);
};

}  // namespace velmora::kit::api
