#pragma once

#include <QByteArray>
#include <QString>

// Whether the bytes of a settings file are what the app writes there, or what a careful hand
// edit of that makes: UTF-8 text of "[section]" lines, "key=value" lines and blank lines,
// spaces around them and Windows line ends allowed. The app rewrites the whole file when a
// setting changes and keeps only sections and settings, so anything else would be lost.
namespace velmora::kit::files {

struct SettingsTextVerdict {
  enum class Kind {
    Plain,          // sections, settings and blank lines only
    Comments,       // and comments (";" or "#"), which a save would drop
    NotUnderstood,  // not text, or a line that is neither of the above
  };
  Kind kind = Kind::Plain;
  QString why;  // the first line that made it so: "line 3 is a comment"
  bool operator==(const SettingsTextVerdict&) const = default;
};

SettingsTextVerdict judgeSettingsText(const QByteArray& bytes);

}  // namespace velmora::kit::files
