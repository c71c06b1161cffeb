#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velmora::kit::update {

// A release version: major.minor.patch with an optional pre-release; build metadata
// is read and dropped.
struct SemVer {
  std::int64_t major = 0;
  std::int64_t minor = 0;
  std::int64_t patch = 0;
  std::optional<QString> prerelease;

  static std::optional<SemVer> parse(QStringView text);
  QString description() const;

  bool operator==(const SemVer&) const = default;
};

// Semantic-versioning precedence; a release without pre-release follows its pre-releases.
bool operator<(const SemVer& a, const SemVer& b);
inline bool operator>(const SemVer& a, const SemVer& b) { return b < a; }
inline bool operator<=(const SemVer& a, const SemVer& b) { return !(b < a); }
inline bool operator>=(const SemVer& a, const SemVer& b) { return !(a < b); }

}  // namespace velmora::kit::update
