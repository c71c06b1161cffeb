/*
 * Turns the argument list into LaunchOptions by a separate scan for each option, falling back to
 * defaults instead of reporting errors.
 */
#include "shell/launch_options.hpp"

#include <charconv>
#include <cmath>

namespace velmora::bar {

// Stops at the first match, even when it is last and has no value. In "--snapshot --show-window"
// the second word is both the path and a flag that counts.
std::optional<QString> optionValue(const QStringList& arguments, QStringView name) {
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (arguments[i] == name) return i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
  return std::nullopt;
}

double snapshotDelay(const std::optional<QString>& text) {
  constexpr double kDefault = LaunchOptions::kDefaultSnapshotDelay;
  if (!text) return kDefault;
  QByteArray bytes = text->toUtf8();
  // from_chars takes no plus sign; one before a digit or point is still a plain number.
  if (bytes.size() > 1 && bytes[0] == '+' && bytes[1] != '-' && bytes[1] != '+') bytes.remove(0, 1);
  double seconds = 0;
  const char* end = bytes.constData() + bytes.size();
  const auto [stop, error] = std::from_chars(bytes.constData(), end, seconds);
  // The whole text must be used up: "3s" gives 8 seconds, and so does "1e999", which is out of
  // range.
  if (bytes.isEmpty() || error != std::errc() || stop != end) return kDefault;
  // from_chars also accepts "inf" and "nan", which are turned away here.
  if (!std::isfinite(seconds) || seconds < 0) return kDefault;
  // 100000 becomes 86400.
  return std::min(seconds, LaunchOptions::kLongestSnapshotDelay);
}

LaunchOptions LaunchOptions::parse(const QStringList& arguments) {
  LaunchOptions options;
  if (auto path = optionValue(arguments, u"--snapshot"))
    options.snapshot = Snapshot{*path, snapshotDelay(optionValue(arguments, u"--snapshot-delay"))};
  options.destination = optionValue(arguments, u"--destination");
  options.openPage = optionValue(arguments, u"--open-page");
  options.ask = optionValue(arguments, u"--ask");
  options.apiFixtures = optionValue(arguments, u"--api-fixtures");
  options.showWindow = arguments.indexOf(u"--show-window", 1) >= 1;
  options.selectFirst = arguments.indexOf(u"--select-first", 1) >= 1;
  return options;
}

}  // namespace velmora::bar
