/*
 * Assembles the ordered rows that pair a search pattern with the kind of secret or personal data
 * it finds, and hands them out as one shared list. The first call to table() runs build(), which
 * puts each pattern together with small string helpers; later calls return the same rows. Vendor
 * prefixes are quoted for the pattern but listed as they are among the witnesses. Witnesses are
 * views, so the characters behind them must outlive the list. Five rows also carry a scanner from
 * scan.hpp, and some set group because the pattern captures only part of its match.
 */
#include <array>
#include <initializer_list>

#include "patterns.hpp"
#include "scan.hpp"
#include "vendor.hpp"

namespace velmora_redact::patterns {
namespace {

// `text` as a pattern that matches it literally.
std::string quote(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Letters and digits must stay bare, because a backslash would give some of them a meaning of
    // their own, as in "\b" or "\d". Other characters are escaped whether they need it or not:
    // "mongodb+srv" becomes "mongodb\+srv", so its "+" is no quantifier.
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

template <std::size_t N>
std::string any_of(const std::array<std::string_view, N>& literals) {
  // The group keeps the alternatives together, so whatever a row appends applies to each of them
  // and not just to the last.
  std::string out = "(?:";
  for (std::string_view literal : literals) {
    // The opening "(?:" is three characters long, so a longer string means that a literal is
    // already in and a separator is due.
    if (out.size() > 3) out += '|';
    out += quote(literal);
  }
  return out + ")";
}

// ASCII letters in either case, without the engine's Unicode case folding.
std::string ascii_caseless(std::string_view word) {
  std::string out;
  for (char c : word) {
    // Bit 0x20 is the only difference between the two cases of an ASCII letter: "a" is 0x61 and
    // "A" is 0x41, so "aws" becomes "[aA][wW][sS]". This holds for letters alone; "_" or a digit
    // would yield a class of unrelated characters, so separators belong in the row's pattern.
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
// Spelled out because the engine's "\w" also takes non-ASCII word characters.
constexpr std::string_view kWordChar = "[A-Za-z0-9_]";

// The result owns its characters, so the parts need to live only until the call returns, and
// temporaries from quote or any_of may be passed directly.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out += part;
  return out;
}

// Upper-case words whose presence in a variable name marks its value as secret.
constexpr std::array<std::string_view, 10> kSecretNameWords = {
    "SECRET", "TOKEN", "PASSWORD", "PASSWD", "PWD", "API_KEY", "APIKEY", "PRIVATE", "CREDENTIAL", "AUTH"};

// The schemes of database URLs that carry a password; leftmost-first order keeps
// "postgresql" and "mongodb+srv" reachable after their shorter forms fail at "://".
constexpr std::array<std::string_view, 5> kDatabaseSchemes = {"postgres", "postgresql", "mysql", "mongodb", "mongodb+srv"};

// The optional group in the begin label must stay the first capturing group of row 15, since
// "(?(1)" in the end label tests it by number. Any capture placed before it would shift that
// number.
std::string armour_label(bool end) {
  // Any upper-case words, then the private-key words, and "BLOCK" in the OpenPGP form
  // (the end line repeats "BLOCK" exactly when the begin line had it: group 1).
  return cat({quote(end ? vendor::kArmourEnd : vendor::kArmourBegin), "(?:[A-Z0-9]+ )*", quote(vendor::kPrivateKeyWords),
              end ? "(?(1) " : "( ", vendor::kOpenPgpBlockWord, end ? ")" : ")?", quote(vendor::kArmourClose)});
}

std::string octet() { return "(?:25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9][0-9]|[0-9])"; }

std::string email_label() { return "[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"; }

// Every way a GitHub classic token can begin.
std::vector<std::string_view> github_classic_prefixes() {
  // The strings are static because the returned views point into them; as locals they would leave
  // the witnesses dangling.
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> out;
    for (char type : vendor::kGithubTokenTypes) out.push_back(std::string(vendor::kGithubClassic) + type + "_");
    return out;
  }();
  return {prefixes.begin(), prefixes.end()};
}

template <std::size_t N>
std::vector<std::string_view> list(const std::array<std::string_view, N>& literals) {
  // Copies the views, not the characters, so the literals need static storage.
  return {literals.begin(), literals.end()};
}

// Designated fields have to follow the order in which Spec declares them, and a field left out of
// a row takes its default.
std::vector<Spec> build() {
  std::vector<Spec> rows;
  rows.reserve(24);
  // 1
  rows.push_back({.pattern = cat({quote(vendor::kAnthropicApiKey), kKeyChar, "{20,}"}),
                  .kind = Kind::anthropic_key,
                  .witnesses = {vendor::kAnthropicApiKey}});
  // 2
  rows.push_back({.pattern = cat({"(?:", quote(vendor::kOpenAiProjectKey), kKeyChar, "{48,}|",
                                  quote(vendor::kOpenAiAdminKey), kKeyChar, "{40,})"}),
                  .kind = Kind::openai_key,
                  .witnesses = {vendor::kOpenAiProjectKey, vendor::kOpenAiAdminKey}});
  // 3
  rows.push_back({.pattern = cat({quote(vendor::kSecretKey), kKeyChar, "{20,}"}),
                  .keep = keep_bare_key,
                  .kind = Kind::openai_key,
                  .witnesses = {vendor::kSecretKey}});
  // 4
  rows.push_back({.pattern = cat({quote(vendor::kGoogleApiKey), kKeyChar, "{35}"}),
                  .kind = Kind::google_api_key,
                  .witnesses = {vendor::kGoogleApiKey}});
  // 5
  {
    std::vector<std::string_view> witnesses = github_classic_prefixes();
    // Both branches of the pattern need their openings here: the classic prefixes and the
    // fine-grained one.
    witnesses.push_back(vendor::kGithubFineGrained);
    rows.push_back({.pattern = cat({quote(vendor::kGithubFineGrained), kWordChar, "{50,}|", quote(vendor::kGithubClassic),
                                    "[", vendor::kGithubTokenTypes, "]_", kAlnum, "{36}"}),
                    .kind = Kind::github_token,
                    .witnesses = std::move(witnesses)});
  }
  // 6
  rows.push_back({.pattern = cat({quote(vendor::kGitlabPat), kKeyChar, "{20,}"}),
                  .kind = Kind::gitlab_pat,
                  .witnesses = {vendor::kGitlabPat}});
  // 7
  rows.push_back({.pattern = cat({quote(vendor::kNpmToken), kAlnum, "{30,}"}),
                  .kind = Kind::npm_token,
                  .witnesses = {vendor::kNpmToken}});
  // 8
  rows.push_back({.pattern = cat({quote(vendor::kSendgridKey), kKeyChar, "{22}\\.", kKeyChar, "{43}"}),
                  .kind = Kind::sendgrid_key,
                  .witnesses = {vendor::kSendgridKey}});
  // 9
  rows.push_back({.pattern = cat({any_of(std::array{vendor::kAwsLongTermKey, vendor::kAwsTemporaryKey}), "[A-Z0-9]{16}"}),
                  .kind = Kind::aws_access_key,
                  .witnesses = {vendor::kAwsLongTermKey, vendor::kAwsTemporaryKey}});
  // 10: the value after a name such as aws_secret_access_key, in any letter case.
  rows.push_back({.pattern = cat({ascii_caseless("aws"), ".{0,24}?", ascii_caseless("access"), "[\\s_-]?",
                                  ascii_caseless("key"), "[\\s_-]?[:=][\\s\"']*+([A-Za-z0-9/+=]{40,200})"}),
                  .kind = Kind::aws_secret_key,
                  .group = true,
                  .witnesses = {"aws"},
                  .caseless = true,
                  .spans_lines = true});
  // 11
  {
    std::vector<std::string_view> witnesses = list(vendor::kStripeKeys);
    witnesses.push_back(vendor::kStripeWebhookSecret);
    // The two branches have different minimum lengths, 20 characters after a key prefix and 16
    // after the webhook prefix.
    rows.push_back({.pattern = cat({any_of(vendor::kStripeKeys), kAlnum, "{20,}|", quote(vendor::kStripeWebhookSecret),
                                    kAlnum, "{16,}"}),
                    .kind = Kind::stripe_key,
                    .witnesses = std::move(witnesses)});
  }
  // 12
  rows.push_back({.pattern = cat({quote(vendor::kSlackToken), "[", vendor::kSlackTokenTypes, "]-[A-Za-z0-9-]{10,}"}),
                  .kind = Kind::slack_token,
                  .witnesses = {vendor::kSlackToken}});
  // 13
  rows.push_back({.pattern = cat({quote(vendor::kSlackWebhook), "(T", kWordChar, "{8,}+/B", kWordChar, "{8,}+/",
                                  kWordChar, "{20,})"}),
                  .kind = Kind::slack_webhook,
                  .group = true,
                  .witnesses = {vendor::kSlackWebhook}});
  // 14: the segments stop at the dots, so possessive runs give the same matches.
  rows.push_back({.pattern = "eyJ[A-Za-z0-9_-]{10,}+\\.eyJ[A-Za-z0-9_-]{10,}+\\.[A-Za-z0-9_-]{10,}",
                  .kind = Kind::jwt,
                  .scan = scan_jwt,
                  .witnesses = {"eyJ"}});
  // 15: to the nearest end line, or to the end of the text.
  rows.push_back({.pattern = cat({armour_label(false), "(?s:.*?)(?:", armour_label(true), "|\\z)"}),
                  .kind = Kind::private_key,
                  .witnesses = {vendor::kArmourBegin},
                  .spans_lines = true});
  // 16
  rows.push_back({.pattern = cat({any_of(vendor::kPolarTokens), kAlnum, "{20,}"}),
                  .kind = Kind::polar_token,
                  .witnesses = {vendor::kPolarCommon}});
  // 17: the name is atomic: it always ends where its word characters do (an "=" or blank
  // follows), and without backtracking into it a long line stays linear. One leading "+"
  // or "-" lets the row see assignment lines inside diffs and patches too.
  {
    std::string words;
    // The words go in unquoted, which works while they hold only letters and "_".
    for (std::string_view word : kSecretNameWords) words += (words.empty() ? "" : "|") + std::string(word);
    // Quoted values are tried before the bare form, so DB_PASSWORD="a b" captures "a b" with its
    // quotes; the bare form alone would stop at the blank. It still catches an unclosed quote, up
    // to the next blank or "#". Only spaces and tabs may follow the "=", so an empty assignment
    // does not take its value from the next line.
    rows.push_back({.pattern = cat({"(?m)^[+-]?[ \\t]*+(?:export[ \\t]++)?(?>[A-Za-z_][A-Za-z0-9_]*(?:", words,
                                    ")[A-Za-z0-9_]*)[ \\t]*+=[ \\t]*+(\"[^\"\\n]*\"|'[^'\\n]*'|[^\\s#]+)"}),
                    .kind = Kind::env_secret,
                    .group = true,
                    .witnesses = list(kSecretNameWords)});
  }
  // 18
  rows.push_back({.pattern = cat({any_of(kDatabaseSchemes), "://[^\\s:/@]++:([^\\s/@]++)@\\S+"}),
                  .kind = Kind::database_url,
                  .group = true,
                  .witnesses = list(kDatabaseSchemes)});
  // 19
  rows.push_back({.pattern = "/(?:home|Users)/([A-Za-z0-9._-]{1,64})",
                  .kind = Kind::home_path,
                  .group = true,
                  .witnesses = {"/home/", "/Users/"}});
  // 20
  rows.push_back({.pattern = "[A-Za-z]:\\\\Users\\\\([A-Za-z0-9._-]{1,64})",
                  .kind = Kind::home_path,
                  .group = true,
                  .witnesses = {":\\Users\\"}});
  // 21
  rows.push_back({.pattern = cat({"[A-Za-z0-9._%+-]{1,64}@", email_label(), "(?:\\.", email_label(),
                                  "){0,8}\\.[A-Za-z]{2,24}"}),
                  .kind = Kind::email,
                  .scan = scan_email});
  // 22
  rows.push_back({.pattern = "\\+[0-9](?:[0-9() .-]?[0-9]){7,14}|\\([0-9]{3}\\)[ -]?[0-9]{3}[ -][0-9]{4}\\b"
                             "|\\b[0-9]{3}-[0-9]{3}-[0-9]{4}\\b",
                  .kind = Kind::phone,
                  .scan = scan_phone});
  // 23
  rows.push_back({.pattern = cat({octet(), "(?:\\.", octet(), "){3}"}),
                  .keep = keep_public_ip,
                  .kind = Kind::ip_address,
                  .scan = scan_ipv4});
  // 24
  rows.push_back({.pattern = "[A-Za-z0-9+/_]{32,512}",
                  .keep = keep_interesting_entropy,
                  .kind = Kind::high_entropy,
                  .scan = scan_entropy});
  // Rows 14 and 21 to 24 state their rule twice, as a pattern and as a scanner, and the two must
  // change together: the {32,512} of row 24 is kMinRun and kMaxRun in scan_entropy.cpp.
  return rows;
}

}  // namespace

const std::vector<Spec>& table() {
  // Initialisation of a local static is thread-safe, so concurrent first callers get one finished
  // list. The reference stays valid until the program's static objects are destroyed.
  static const std::vector<Spec> rows = build();
  return rows;
}

}  // namespace velmora_redact::patterns
