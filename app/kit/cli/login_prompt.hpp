#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "kit/json/decoded.hpp"

namespace velmora::kit::cli {

// The sign-in prompt that `velmora --json login` prints as a JSON line on standard error.
struct LoginPrompt {
  static constexpr const char* wireName = "LoginPrompt";

  QString userCode;
  QString verificationUri;
  std::optional<QString> verificationUriComplete;

  // The complete address when given, else the verification address; none when not a URL, and
  // none unless https or http to a local host.
  std::optional<QUrl> openURL() const;

  // One line of standard error; none unless it is a prompt object.
  static std::optional<LoginPrompt> parse(const QString& line);
  static json::Decoded<LoginPrompt> fromJson(const nlohmann::json& value);
  bool operator==(const LoginPrompt&) const = default;
};

}  // namespace velmora::kit::cli
