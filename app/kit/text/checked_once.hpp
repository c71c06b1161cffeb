#pragma once

#include <QRegularExpression>
#include <QStringView>

namespace velmora::kit::text {

// The match options of a global match over `subject`: the matcher re-checks the whole
// subject's UTF-16 on every step of a global match, so a subject found valid here once
// is matched without those checks; an invalid one keeps them.
inline QRegularExpression::MatchOptions checkedOnce(QStringView subject) {
  return subject.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                : QRegularExpression::NoMatchOption;
}

}  // namespace velmora::kit::text
