#pragma once

#include <QString>

namespace velmora::kit::api {

// Masks secrets in server and program texts before the app shows or logs them.
namespace Scrub {
// The prefix the service puts before the personal API tokens it issues.
inline constexpr const char* personalTokenPrefix = "vlm_";
inline constexpr const char* mask = "\u2022\u2022\u2022";

QString text(const QString& text);
}  // namespace Scrub

}  // namespace velmora::kit::api
