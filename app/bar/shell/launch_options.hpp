#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::bar {

// The launch options the app reads. Each counts at its first occurrence; its value is
// the argument right after it, taken as written (also when it begins with "--").
struct LaunchOptions {
  struct Snapshot {
    QString path;
    double delaySeconds;
    bool operator==(const Snapshot&) const = default;
  };

  static constexpr double kDefaultSnapshotDelay = 8.0;
  static constexpr double kLongestSnapshotDelay = 24.0 * 60 * 60;

  std::optional<Snapshot> snapshot;  // --snapshot <png> [--snapshot-delay <seconds>]
  std::optional<QString> destination;  // --destination <page>
  std::optional<QString> openPage;     // --open-page <wiki page slug>
  std::optional<QString> ask;          // --ask <question>: the Ask page asks it once, when first shown
  bool showWindow = false;             // --show-window
  bool selectFirst = false;            // --select-first: the lists select their first row once loaded
  std::optional<QString> apiFixtures;  // --api-fixtures <folder>: canned answers in place of the service

  // `arguments` as QCoreApplication gives them, the program first.
  static LaunchOptions parse(const QStringList& arguments);
};

// The value after the first `name` in `arguments` (the program's own path skipped).
std::optional<QString> optionValue(const QStringList& arguments, QStringView name);

// A delay in seconds: a number written plainly (sign, decimals, exponent; no spaces). A
// missing, unreadable, negative or non-finite one is the default; none is over a day.
double snapshotDelay(const std::optional<QString>& text);

}  // namespace velmora::bar
