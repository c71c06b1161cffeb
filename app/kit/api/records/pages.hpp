/*
 * Declares the records for wiki pages: the list reply with its summaries, and the full page with
 * its citations. Optional fields keep absence visible, while the plain text and list fields of a
 * page turn absence into empty.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct Citation {
  QString title;
  std::optional<QString> url;
  std::optional<QString> quote;

  std::optional<QString> slug() const;  // the wiki slug `url` points to

  static constexpr const char* wireName = "Citation";
  static json::Decoded<Citation> fromJson(const nlohmann::json& value);
  friend bool operator==(const Citation&, const Citation&) = default;
};

// The slug is the one field a reply must carry, and it also serves as the identity.
struct PageSummary {
  std::optional<QString> scope;
  QString slug;
  std::optional<QString> entityType;
  std::optional<std::int64_t> version;
  // Kept as received; updatedDate parses it on request, so text that cannot be read still leaves a
  // usable summary.
  std::optional<QString> updatedAt;
  std::optional<QString> url;

  // Refers to the record's own slug, so the reference must not outlive the record.
  const QString& id() const { return slug; }
  std::optional<QDateTime> updatedDate() const;

  static constexpr const char* wireName = "PageSummary";
  static json::Decoded<PageSummary> fromJson(const nlohmann::json& value);
  friend bool operator==(const PageSummary&, const PageSummary&) = default;
};

struct PagesEnvelope {
  std::vector<PageSummary> pages;

  static constexpr const char* wireName = "PagesEnvelope";
  static json::Decoded<PagesEnvelope> fromJson(const nlohmann::json& value);
};

struct Page {
  QString slug;
  std::optional<QString> title;
  // Empty both for a page without text and for a reply that leaves the member out or sends null.
  QString markdown;
  std::optional<QString> url;
  std::optional<std::int64_t> version;
  std::optional<QString> entityType;
  std::vector<QString> backlinks;
  // A citation without a title fails the page it belongs to.
  std::vector<Citation> citations;

  QString displayTitle() const;  // the title when not empty, else the slug

  static constexpr const char* wireName = "Page";
  static json::Decoded<Page> fromJson(const nlohmann::json& value);
  friend bool operator==(const Page&, const Page&) = default;
};

}  // namespace velmora::kit::api
