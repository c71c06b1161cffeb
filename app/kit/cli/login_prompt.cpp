/*
 * Turns a line of program output into a sign-in prompt and picks the address to open from it,
 * giving none at each step that does not fit.
 */
#include "kit/cli/login_prompt.hpp"
#include "kit/json/read.hpp"

#include "kit/api/api_client.hpp"
#include "kit/api/records/device.hpp"
#include "kit/json/read_map.hpp"

namespace velmora::kit::cli {

json::Decoded<LoginPrompt> LoginPrompt::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  LoginPrompt prompt;
  prompt.userCode = r.required<QString>("user_code");
  prompt.verificationUri = r.required<QString>("verification_uri");
  prompt.verificationUriComplete = r.optional<QString>("verification_uri_complete");
  return r.finish(std::move(prompt));
}

std::optional<LoginPrompt> LoginPrompt::parse(const QString& line) {
  const QString text = line.trimmed();
  // Ordinary text is turned away before decoding; JSON that fails to decode also gives none, so
  // callers cannot tell the two apart.
  if (!text.startsWith(u'{')) return std::nullopt;
  auto decoded = json::decodeDocument<LoginPrompt>(text.toUtf8());
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

std::optional<QUrl> LoginPrompt::openURL() const {
  // The choice comes before the check: a complete address that is refused does not fall back to
  // the plain one.
  const QUrl url(verificationUriComplete.value_or(verificationUri), QUrl::StrictMode);
  // The browser gets the address only where the sign-in could not be read on the way.
  if (!api::isOpenableVerificationPage(url)) return std::nullopt;
  return url;
}

}  // namespace velmora::kit::cli
