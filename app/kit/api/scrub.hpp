#pragma once

#include <QString>

namespace velmora::kit {

// Masks secrets in server and program texts before the app shows or logs them.
struct Scrub {
  // The prefix the service puts before the personal API tokens it issues.
  static constexpr const char* personalTokenPrefix = "vlm_";
  static constexpr const char* mask = "\u2022\u2022\u2022";

  static QString text(const QString& text);
};

}  // namespace velmora::kit
