#include <array>
#include <initializer_list>

#include "literal.hpp"
#include "patterns.hpp"
#include "scan.hpp"
#include "vendor.hpp"

namespace velmora_redact::patterns {
namespace {

// `text` as a pattern that matches it literally.
std::string quote(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

template <std::size_t N>
std::string any_of(const std::array<std::string_view, N>& literals) {
  std::string out = "(?:";
  for (std::string_view literal : literals) {
    if (out.size() > 3) out += '|';
    out += quote(literal);
  }
  return out + ")";
}

// ASCII letters in either case, without the engine's Unicode case folding.
std::string ascii_caseless(std::string_view word) {
  std::string out;
  for (char c : word) {
    const char lower = static_cast<char>(c | 0x20);
    out += '[';
    out += lower;
    out += static_cast<char>(lower & ~0x20);
    out += ']';
  }
  return out;
}

// Key characters: ASCII letters, digits, "_" and "-".
constexpr std::string_view kKeyChar = "[A-Za-z0-9_-]";
constexpr std::string_view kAlnum = "[A-Za-z0-9]";
constexpr std::string_view kWordChar = "[A-Za-z0-9_]";

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

// Upper-case words whose presence in a variable name marks its value as secret.
constexpr std::array<std::string_view, 10> kSecretNameWords = {
    "SECRET", "TOKEN", "PASSWORD", "PASSWD", "PWD", "API_KEY", "APIKEY", "PRIVATE", "CREDENTIAL", "AUTH"};

std::string armour_label(bool end) {
  // Any upper-case words, then the private-key words, and "BLOCK" in the OpenPGP form
  // (the end line repeats "BLOCK" exactly when the begin line had it: group 1).
  return cat({quote(end ? vendor::kArmourEnd : vendor::kArmourBegin), "(?:[A-Z0-9]+ )*", quote(vendor::kPrivateKeyWords),
              end ? "(?(1) " : "( ", vendor::kOpenPgpBlockWord, end ? ")" : ")?", quote(vendor::kArmourClose)});
}

std::string octet() { return "(?:25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9][0-9]|[0-9])"; }

std::string email_label() { return "[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"; }

bool has(std::string_view text, std::string_view literal) { return contains(text, literal); }

std::vector<Spec> build() {
  using vendor::kGithubClassic;
  std::vector<Spec> rows;
  rows.reserve(24);
  // 1
  rows.push_back({cat({quote(vendor::kAnthropicApiKey), kKeyChar, "{20,}"}), nullptr, Kind::anthropic_key, false,
                  [](std::string_view t) { return has(t, vendor::kAnthropicApiKey); }});
  // 2
  rows.push_back({cat({"(?:", quote(vendor::kOpenAiProjectKey), kKeyChar, "{48,}|", quote(vendor::kOpenAiAdminKey),
                       kKeyChar, "{40,})"}),
                  nullptr, Kind::openai_key, false,
                  [](std::string_view t) { return has(t, vendor::kOpenAiProjectKey) || has(t, vendor::kOpenAiAdminKey); }});
  // 3
  rows.push_back({cat({quote(vendor::kSecretKey), kKeyChar, "{20,}"}), keep_bare_key, Kind::openai_key, false,
                  [](std::string_view t) { return has(t, vendor::kSecretKey); }});
  // 4
  rows.push_back({cat({quote(vendor::kGoogleApiKey), kKeyChar, "{35}"}), nullptr, Kind::google_api_key, false,
                  [](std::string_view t) { return has(t, vendor::kGoogleApiKey); }});
  // 5
  rows.push_back({cat({quote(vendor::kGithubFineGrained), kWordChar, "{50,}|", quote(kGithubClassic), "[",
                       vendor::kGithubTokenTypes, "]_", kAlnum, "{36}"}),
                  nullptr, Kind::github_token, false, [](std::string_view t) {
                    if (has(t, vendor::kGithubFineGrained)) return true;
                    for (char type : vendor::kGithubTokenTypes) {
                      const char prefix[] = {kGithubClassic[0], kGithubClassic[1], type, '_'};
                      if (has(t, std::string_view(prefix, sizeof prefix))) return true;
                    }
                    return false;
                  }});
  // 6
  rows.push_back({cat({quote(vendor::kGitlabPat), kKeyChar, "{20,}"}), nullptr, Kind::gitlab_pat, false,
                  [](std::string_view t) { return has(t, vendor::kGitlabPat); }});
  // 7
  rows.push_back({cat({quote(vendor::kNpmToken), kAlnum, "{30,}"}), nullptr, Kind::npm_token, false,
                  [](std::string_view t) { return has(t, vendor::kNpmToken); }});
  // 8
  rows.push_back({cat({quote(vendor::kSendgridKey), kKeyChar, "{22}\\.", kKeyChar, "{43}"}), nullptr, Kind::sendgrid_key,
                  false, [](std::string_view t) { return has(t, vendor::kSendgridKey); }});
  // 9
  rows.push_back({cat({any_of(std::array{vendor::kAwsLongTermKey, vendor::kAwsTemporaryKey}), "[A-Z0-9]{16}"}), nullptr,
                  Kind::aws_access_key, false, [](std::string_view t) {
                    return has(t, vendor::kAwsLongTermKey) || has(t, vendor::kAwsTemporaryKey);
                  }});
  // 10: the value after a name such as aws_secret_access_key, in any letter case.
  rows.push_back({cat({ascii_caseless("aws"), ".{0,24}?", ascii_caseless("access"), "[\\s_-]?", ascii_caseless("key"),
                       "[\\s_-]?[:=][\\s\"']*+([A-Za-z0-9/+=]{40,200})"}),
                  nullptr, Kind::aws_secret_key, true, [](std::string_view t) { return contains_ascii_caseless(t, "aws"); }});
  // 11
  rows.push_back({cat({any_of(vendor::kStripeKeys), kAlnum, "{20,}|", quote(vendor::kStripeWebhookSecret), kAlnum, "{16,}"}),
                  nullptr, Kind::stripe_key, false, [](std::string_view t) {
                    for (std::string_view prefix : vendor::kStripeKeys) {
                      if (has(t, prefix)) return true;
                    }
                    return has(t, vendor::kStripeWebhookSecret);
                  }});
  // 12
  rows.push_back({cat({quote(vendor::kSlackToken), "[", vendor::kSlackTokenTypes, "]-[A-Za-z0-9-]{10,}"}), nullptr,
                  Kind::slack_token, false, [](std::string_view t) { return has(t, vendor::kSlackToken); }});
  // 13
  rows.push_back({cat({quote(vendor::kSlackWebhook), "(T", kWordChar, "{8,}+/B", kWordChar, "{8,}+/", kWordChar, "{20,})"}),
                  nullptr, Kind::slack_webhook, true, [](std::string_view t) { return has(t, vendor::kSlackWebhook); }});
  // 14: the segments stop at the dots, so possessive runs give the same matches.
  rows.push_back({"eyJ[A-Za-z0-9_-]{10,}+\\.eyJ[A-Za-z0-9_-]{10,}+\\.[A-Za-z0-9_-]{10,}", nullptr, Kind::jwt, false,
                  nullptr, scan_jwt});
  // 15: to the nearest end line, or to the end of the text.
  rows.push_back({cat({armour_label(false), "(?s:.*?)(?:", armour_label(true), "|\\z)"}), nullptr, Kind::private_key, false,
                  [](std::string_view t) { return has(t, vendor::kArmourBegin); }});
  // 16
  rows.push_back({cat({any_of(vendor::kPolarTokens), kAlnum, "{20,}"}), nullptr, Kind::polar_token, false,
                  [](std::string_view t) { return has(t, vendor::kPolarCommon); }});
  // 17: the name is atomic: it always ends where its word characters do (an "=" or blank
  // follows), and without backtracking into it a long line stays linear.
  {
    std::string words;
    for (std::string_view word : kSecretNameWords) words += (words.empty() ? "" : "|") + std::string(word);
    rows.push_back({cat({"(?m)^[ \\t]*+(?:export[ \\t]++)?(?>[A-Za-z_][A-Za-z0-9_]*(?:", words,
                         ")[A-Za-z0-9_]*)[ \\t]*+=[ \\t]*+(\"[^\"\\n]*\"|'[^'\\n]*'|[^\\s#]+)"}),
                    nullptr, Kind::env_secret, true, [](std::string_view t) {
                      if (!has(t, "=")) return false;
                      for (std::string_view word : kSecretNameWords) {
                        if (has(t, word)) return true;
                      }
                      return false;
                    }});
  }
  // 18
  rows.push_back({"(?:postgres|postgresql|mysql|mongodb|mongodb\\+srv)://[^\\s:/@]++:([^\\s/@]++)@\\S+", nullptr,
                  Kind::database_url, true, [](std::string_view t) {
                    return has(t, "://") && (has(t, "postgres") || has(t, "mysql") || has(t, "mongodb"));
                  }});
  // 19
  rows.push_back({"/(?:home|Users)/([A-Za-z0-9._-]{1,64})", nullptr, Kind::home_path, true,
                  [](std::string_view t) { return has(t, "/home/") || has(t, "/Users/"); }});
  // 20
  rows.push_back({"[A-Za-z]:\\\\Users\\\\([A-Za-z0-9._-]{1,64})", nullptr, Kind::home_path, true,
                  [](std::string_view t) { return has(t, ":\\Users\\"); }});
  // 21
  rows.push_back({cat({"[A-Za-z0-9._%+-]{1,64}@", email_label(), "(?:\\.", email_label(), "){0,8}\\.[A-Za-z]{2,24}"}),
                  nullptr, Kind::email, false, nullptr, scan_email});
  // 22
  rows.push_back({"\\+[0-9](?:[0-9() .-]?[0-9]){7,14}|\\([0-9]{3}\\)[ -]?[0-9]{3}[ -][0-9]{4}\\b|\\b[0-9]{3}-[0-9]{3}-[0-9]{4}\\b",
                  nullptr, Kind::phone, false, nullptr, scan_phone});
  // 23
  rows.push_back({cat({octet(), "(?:\\.", octet(), "){3}"}), keep_public_ip, Kind::ip_address, false, nullptr, scan_ipv4});
  // 24
  rows.push_back({"[A-Za-z0-9+/_]{32,512}", keep_interesting_entropy, Kind::high_entropy, false, nullptr, scan_entropy});
  return rows;
}

}  // namespace

const std::vector<Spec>& table() {
  static const std::vector<Spec> rows = build();
  return rows;
}

}  // namespace velmora_redact::patterns
