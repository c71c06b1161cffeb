/*
 * Reads version texts into SemVer values, writes them back and orders them. parse cuts the text
 * from the outside in: surrounding blanks, build metadata, pre-release, then three plain numbers.
 * operator< compares those numbers first and turns to prereleaseBefore only when both sides have a
 * pre-release.
 */
#include "kit/update/sem_ver.hpp"

#include "kit/text/trim.hpp"

#include <QList>

#include <algorithm>
#include <charconv>
#include <string>

namespace velmora::kit::update {
namespace {

// Decimal digits only, no sign, within int64.
std::optional<std::int64_t> plainNumber(QStringView text) {
  // Refuses the empty piece that "1..3" yields when split.
  if (text.isEmpty()) return std::nullopt;
  std::int64_t value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    const int digit = c.unicode() - u'0';
    // Tests before multiplying, so value never overflows. After 922337203685477580 a digit 7 still
    // fits and gives the int64 maximum, while an 8 is refused.
    if (value > (INT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A decimal int64 with an optional leading "+" or "-".
std::optional<std::int64_t> signedNumber(QStringView text) {
  if (text.startsWith(u'+')) return plainNumber(text.sliced(1));
  if (!text.startsWith(u'-')) return plainNumber(text);
  const QStringView digits = text.sliced(1);
  // Checked on the UTF-16 text, since toLatin1 below would replace characters it can't represent.
  // It also refuses a lone "-" and a second sign.
  if (digits.isEmpty() || std::ranges::any_of(digits, [](QChar c) { return c < u'0' || c > u'9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  // The sign is parsed together with the digits because the int64 minimum has no positive
  // counterpart.
  const std::string ascii = digits.toLatin1().prepend('-').toStdString();
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc{} || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

// Whether pre-release p orders before q.
bool prereleaseBefore(QStringView p, QStringView q) {
  const auto left = p.split(u'.');
  const auto right = q.split(u'.');
  const std::size_t shorter = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    const QStringView x = left[i];
    const QStringView y = right[i];
    // Equal identifiers decide nothing, so the first differing pair settles the order.
    if (x == y) continue;
    const auto xNumber = signedNumber(x);
    const auto yNumber = signedNumber(y);
    if (xNumber && yNumber) return *xNumber < *yNumber;
    // A number orders before text: "10" comes before "a". Digits too large for int64 count as text
    // here.
    if (xNumber || yNumber) return xNumber.has_value();
    return x < y;  // UTF-16 order, byte order for ASCII
  }
  // All shared identifiers are equal, so the shorter list comes first: "alpha" before "alpha.1".
  return left.size() < right.size();
}

}  // namespace

std::optional<SemVer> SemVer::parse(QStringView text) {
  QStringView rest = text::trimmedHorizontally(text);
  // Cut before looking for a dash, so that a dash inside build metadata, as in "1.2.3+a-b", starts
  // no pre-release.
  if (const qsizetype plus = rest.indexOf(u'+'); plus >= 0) rest = rest.first(plus);

  std::optional<QString> prerelease;
  // Only the first dash separates: "1.2.3-beta-2" gives the pre-release "beta-2". In "1.2.-3" it
  // leaves "1.2.", whose empty third piece is refused below.
  if (const qsizetype dash = rest.indexOf(u'-'); dash >= 0) {
    if (dash + 1 == rest.size()) return std::nullopt;
    prerelease = rest.sliced(dash + 1).toString();
    rest = rest.first(dash);
  }

  const auto pieces = rest.split(u'.');
  if (pieces.size() != 3) return std::nullopt;
  const auto major = plainNumber(pieces[0]);
  const auto minor = plainNumber(pieces[1]);
  const auto patch = plainNumber(pieces[2]);
  if (!major || !minor || !patch) return std::nullopt;
  return SemVer{*major, *minor, *patch, std::move(prerelease)};
}

// Gives the normal form, not the text parsed: "01.002.3+x" comes back as "1.2.3".
QString SemVer::description() const {
  QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
  if (prerelease) text += u'-' + *prerelease;
  return text;
}

bool operator<(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major;
  if (a.minor != b.minor) return a.minor < b.minor;
  if (a.patch != b.patch) return a.patch < b.patch;
  // Without a pre-release, a is never before b here, whether b is the same release or one of its
  // pre-releases.
  if (!a.prerelease) return false;
  if (!b.prerelease) return true;
  return prereleaseBefore(*a.prerelease, *b.prerelease);
}

}  // namespace velmora::kit::update
