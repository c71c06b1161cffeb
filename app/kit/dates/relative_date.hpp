#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>

namespace velmora::kit::dates {

// A date relative to now in the words of a locale ("5 minutes ago", "vor 5 Minuten",
// "in 2 days"), counted in the largest whole unit from seconds up to years. Making one loads
// the locale's data, so keep one and reuse it; it is not meant for use on two threads at once.
class RelativeDateFormatter {
 public:
  enum class Units {
    Full,   // "5 minutes ago"
    Short,  // "5 min. ago"
  };

  explicit RelativeDateFormatter(const QLocale& locale, Units units = Units::Full);
  ~RelativeDateFormatter();
  RelativeDateFormatter(RelativeDateFormatter&&) noexcept;
  RelativeDateFormatter& operator=(RelativeDateFormatter&&) noexcept;

  QString text(const QDateTime& date, const QDateTime& now) const;

 private:
  struct Formatter;  // keeps ICU out of this header
  std::unique_ptr<Formatter> formatter_;
  QLocale locale_;
};

}  // namespace velmora::kit::dates
