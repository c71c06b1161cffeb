#pragma once

#include <array>
#include <string_view>

// The literal forms that vendors publish for their credentials. Detector rows are built from
// these; a match needs one of them, which lets a cheap substring search skip most rows.
namespace velmora_redact::vendor {

// Anthropic API keys.
inline constexpr std::string_view kAnthropicApiKey = "sk-ant-api03-";
// OpenAI project keys.
inline constexpr std::string_view kOpenAiProjectKey = "sk-proj-";
// OpenAI admin keys.
inline constexpr std::string_view kOpenAiAdminKey = "sk-admin-";
// The general secret-key form shared by OpenAI keys (and matched by Anthropic keys too).
inline constexpr std::string_view kSecretKey = "sk-";
// Google API keys.
inline constexpr std::string_view kGoogleApiKey = "AIza";
// GitHub fine-grained personal access tokens.
inline constexpr std::string_view kGithubFineGrained = "github_pat_";
// GitHub classic tokens: this, one token-type letter, then "_".
inline constexpr std::string_view kGithubClassic = "gh";
// GitHub token-type letters: personal, OAuth, user-to-server, server-to-server, refresh.
inline constexpr std::string_view kGithubTokenTypes = "pousr";
// GitLab personal access tokens.
inline constexpr std::string_view kGitlabPat = "glpat-";
// npm access tokens.
inline constexpr std::string_view kNpmToken = "npm_";
// SendGrid API keys.
inline constexpr std::string_view kSendgridKey = "SG.";
// AWS access key ids of long-term credentials.
inline constexpr std::string_view kAwsLongTermKey = "AKIA";
// AWS access key ids of temporary credentials.
inline constexpr std::string_view kAwsTemporaryKey = "ASIA";
// Stripe secret and restricted keys, live and test mode.
inline constexpr std::array<std::string_view, 4> kStripeKeys = {"sk_live_", "sk_test_", "rk_live_", "rk_test_"};
// Stripe webhook signing secrets.
inline constexpr std::string_view kStripeWebhookSecret = "whsec_";
// Slack tokens: this, one token-type letter, then "-".
inline constexpr std::string_view kSlackToken = "xox";
// Slack token-type letters: bot, app, user, refresh, session.
inline constexpr std::string_view kSlackTokenTypes = "baprs";
// The start of every Slack incoming-webhook URL.
inline constexpr std::string_view kSlackWebhook = "https://hooks.slack.com/services/";
// The opening of an armour begin line (PEM and OpenPGP).
inline constexpr std::string_view kArmourBegin = "-----BEGIN ";
// The opening of an armour end line.
inline constexpr std::string_view kArmourEnd = "-----END ";
// The dashes that close an armour boundary line.
inline constexpr std::string_view kArmourClose = "-----";
// The words that end the label of a private-key boundary line.
inline constexpr std::string_view kPrivateKeyWords = "PRIVATE KEY";
// The word that follows them in the OpenPGP form.
inline constexpr std::string_view kOpenPgpBlockWord = "BLOCK";
// Polar tokens: personal and organization access tokens, user and organization OAuth access
// and refresh tokens, and OAuth client secrets.
inline constexpr std::array<std::string_view, 7> kPolarTokens = {
    "polar_pat_", "polar_oat_", "polar_at_u_", "polar_at_o_", "polar_rt_u_", "polar_rt_o_", "polar_cs_"};
// What all Polar token prefixes begin with.
inline constexpr std::string_view kPolarCommon = "polar_";

}  // namespace velmora_redact::vendor
