/*
 * Gives a kind its label and its rank against other kinds, through two switches over the same
 * stored value.
 */
#include "velmora_redact/redact.hpp"

namespace velmora_redact {

std::string_view Kind::name() const {
  switch (value_) {
    case github_token: return "github_token";
    case gitlab_pat: return "gitlab_pat";
    case aws_access_key: return "aws_access_key";
    case aws_secret_key: return "aws_secret_key";
    case openai_key: return "openai_key";
    case anthropic_key: return "anthropic_key";
    case google_api_key: return "google_api_key";
    case npm_token: return "npm_token";
    case sendgrid_key: return "sendgrid_key";
    case slack_token: return "slack_token";
    case slack_webhook: return "slack_webhook";
    case stripe_key: return "stripe_key";
    case polar_token: return "polar_token";
    case jwt: return "jwt";
    case private_key: return "private_key";
    case env_secret: return "env_secret";
    case database_url: return "database_url";
    case high_entropy: return "high_entropy";
    case email: return "email";
    case phone: return "phone";
    case ip_address: return "ip_address";
    case home_path: return "home_path";
  }
  // Reached only by a value that none of the cases lists.
  return "unknown";
}

// The lower number wins, so high_entropy at 4 yields to every other kind.
std::uint8_t Kind::priority() const {
  switch (value_) {
    case anthropic_key: return 0;  // wins over the general secret-key row that matches it too
    case env_secret:
    case database_url: return 2;
    case email:
    case phone:
    case ip_address:
    case home_path: return 3;
    case high_entropy: return 4;
    // A kind added without a case of its own ranks here, level with the specific tokens.
    default: return 1;
  }
}

}  // namespace velmora_redact
