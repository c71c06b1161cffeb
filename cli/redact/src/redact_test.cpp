#include "velmora_redact/redact.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <velmora_redact/samples.hpp>

namespace velmora_redact {
namespace {

// Fake credential bodies. Vendor prefixes are written in two pieces below so that this file
// never holds anything shaped like a real credential.
constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kKeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

std::string fake(std::size_t n, std::string_view alphabet = kAlnum, unsigned seed = 1) {
  return samples::random_run(alphabet, n, seed);
}

std::string redacted_text(std::string_view text) {
  auto result = redact(text, false);
  EXPECT_TRUE(result.has_value()) << result.error().message();
  return result ? result->text : std::string();
}

bool finds_kind(std::string_view text, Kind kind) {
  auto result = redact(text, false);
  EXPECT_TRUE(result.has_value()) << result.error().message();
  if (!result) return false;
  for (const Finding& f : result->findings) {
    if (f.kind == kind) return true;
  }
  return false;
}

struct Positive {
  std::string input;
  std::string expected;
};

std::vector<Positive> positives() {
  const std::string aws_value = fake(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/+", 3);
  return {
      {"key sk-" "ant-api03-" + fake(40, kKeyChars), "key [REDACTED:anthropic_key]"},
      {"sk-" "proj-" + fake(56, kKeyChars), "[REDACTED:openai_key]"},
      {"admin sk-" "admin-" + fake(44, kKeyChars) + ".", "admin [REDACTED:openai_key]."},
      {"sk-" + fake(24), "[REDACTED:openai_key]"},
      {"use AI" "za" + fake(35, kKeyChars) + " here", "use [REDACTED:google_api_key] here"},
      {"github_" "pat_" + fake(82, "abcXYZ0123456789_") + "\n", "[REDACTED:github_token]\n"},
      {"token=gh" "p_" + fake(36) + ";", "token=[REDACTED:github_token];"},
      {"(gh" "s_" + fake(36) + ")", "([REDACTED:github_token])"},
      {"gl" "pat-" + fake(20, kKeyChars), "[REDACTED:gitlab_pat]"},
      {"//registry/:_authToken npm" "_" + fake(36), "//registry/:_authToken [REDACTED:npm_token]"},
      {"S" "G." + fake(22, kKeyChars) + "." + fake(43, kKeyChars, 2), "[REDACTED:sendgrid_key]"},
      {"id AK" "IA" + fake(16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567") + " ok", "id [REDACTED:aws_access_key] ok"},
      {"AS" "IA" + fake(16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), "[REDACTED:aws_access_key]"},
      {"aws_secret_access_key: " + aws_value, "aws_secret_access_key: [REDACTED:aws_secret_key]"},
      {"Aws Access-Key = '" + aws_value + "'", "Aws Access-Key = '[REDACTED:aws_secret_key]'"},
      {"sk_" "live_" + fake(24), "[REDACTED:stripe_key]"},
      {"rk_" "test_" + fake(30), "[REDACTED:stripe_key]"},
      {"wh" "sec_" + fake(32), "[REDACTED:stripe_key]"},
      {"xo" "xb-123456789012-" + fake(24), "[REDACTED:slack_token]"},
      {"url: https://hooks." "slack.com/services/T0" "123ABCD/B0" "123ABCDE/" + fake(24),
       "url: https://hooks.slack.com/services/[REDACTED:slack_webhook]"},
      {"Bearer ey" "JhbGciOiJIUzI1NiJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIn0." + fake(43, kKeyChars),
       "Bearer [REDACTED:jwt]"},
      {"-----BEGIN RSA " "PRIVATE KEY-----\nMIIEowIBAAKCAQEA\n-----END RSA " "PRIVATE KEY-----\nafter",
       "[REDACTED:private_key]\nafter"},
      {"x -----BEGIN PGP " "PRIVATE KEY BLOCK-----\nlQOYBF\n-----END PGP " "PRIVATE KEY BLOCK----- y",
       "x [REDACTED:private_key] y"},
      {"head\n-----BEGIN OPENSSH " "PRIVATE KEY-----\nb3BlbnNzaC1rZXk\nno end line", "head\n[REDACTED:private_key]"},
      {"polar" "_oat_" + fake(43), "[REDACTED:polar_token]"},
      {"polar" "_rt_u_" + fake(43), "[REDACTED:polar_token]"},
      {"MY_TOKEN=abc", "MY_TOKEN=[REDACTED:env_secret]"},
      {"  export DB_PASSWORD=\"two words\" # note", "  export DB_PASSWORD=[REDACTED:env_secret] # note"},
      {"x\nGH_AUTH_HEADER = 'v a l'\n", "x\nGH_AUTH_HEADER = [REDACTED:env_secret]\n"},
      {"MY_SECRET=abc#comment", "MY_SECRET=[REDACTED:env_secret]#comment"},
      // Assignment lines of diffs and patches: removed, added and context lines.
      {"-DB_PASSWORD=old1\n+DB_PASSWORD=new2", "-DB_PASSWORD=[REDACTED:env_secret]\n+DB_PASSWORD=[REDACTED:env_secret]"},
      {"@@\n DB_PASSWORD=ctx\n+export API_TOKEN=\"a b\"", "@@\n DB_PASSWORD=[REDACTED:env_secret]\n+export API_TOKEN=[REDACTED:env_secret]"},
      {"postgres://app:s3cr3t@localhost:5432/app", "postgres://app:[REDACTED:database_url]@localhost:5432/app"},
      // The password and host also read as an e-mail address, which takes the rest.
      {"DSN mongodb+srv://u:p%40ss:w@cluster0.example.net/db", "DSN mongodb+srv://u:[REDACTED:database_url][REDACTED:email]/db"},
      {"cd /home/alice/project", "cd /home/[REDACTED:home_path]/project"},
      {"/Users/bob.smith-2/x", "/Users/[REDACTED:home_path]/x"},
      {"C:\\Users\\carol\\Desktop", "C:\\Users\\[REDACTED:home_path]\\Desktop"},
      {"mail jane.doe+x@mail.example.co.uk now", "mail [REDACTED:email] now"},
      {"<a1@b.io>", "<[REDACTED:email]>"},
      {"call +44 20 7946 0958 today", "call [REDACTED:phone] today"},
      {"+1 (555) 123-4567", "+1 [REDACTED:phone]"},
      {"or 555-123-4567.", "or [REDACTED:phone]."},
      {"server 10.20.30.40\nnext", "server [REDACTED:ip_address]\nnext"},
      {"10.20.30.40", "[REDACTED:ip_address]"},
      {"reach it at 10.20.30.40.", "reach it at [REDACTED:ip_address]."},
      {"10.20.30.40.\nnext", "[REDACTED:ip_address].\nnext"},
      {"blob " + std::string("Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx"), "blob [REDACTED:high_entropy]"},
  };
}

TEST(Redact, EachDetectorRowFindsItsFormat) {
  for (const Positive& c : positives()) EXPECT_EQ(redacted_text(c.input), c.expected) << c.input;
}

TEST(Redact, NearMissesAreLeftAlone) {
  const std::vector<std::pair<std::string, Kind>> cases = {
      {"risk-" + fake(24), Kind::openai_key},      // bare key form inside a word
      {"my_sk-" + fake(24), Kind::openai_key},     // after "_"
      {"AI" "za" + fake(34, kKeyChars) + " ", Kind::google_api_key},
      {"gh" "x_" + fake(36, "abc123"), Kind::github_token},
      {"npm" "_" + fake(29), Kind::npm_token},
      {"S" "G." + fake(21, kKeyChars) + "." + fake(43, kKeyChars), Kind::sendgrid_key},
      {"AK" "IA" + fake(15, "ABCDEF234567") + " ", Kind::aws_access_key},
      {"aws_secret_access_key: " + fake(39, "abc/+="), Kind::aws_secret_key},
      {"sk_" "live_" + fake(19), Kind::stripe_key},
      {"xo" "xq-1234567890", Kind::slack_token},
      {"ey" "JhbGciOiJIUzI1NiJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIn0", Kind::jwt},
      {"-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----", Kind::private_key},
      {"TOKEN=abc", Kind::env_secret},       // the name needs a character before the word
      {"my_token=abc", Kind::env_secret},    // the words are upper-case
      {"say MY_TOKEN=abc", Kind::env_secret},  // not at the start of the line
      {"+-MY_TOKEN=abc", Kind::env_secret},    // one diff mark at most
      {"*MY_TOKEN=abc", Kind::env_secret},     // no other mark
      {"postgres://app@db/x", Kind::database_url},
      {"/homes/alice", Kind::home_path},
      {"user@localhost", Kind::email},
      {"call 555-1234", Kind::phone},
      {"1555-123-4567", Kind::phone},
      {"127.0.0.1", Kind::ip_address},
      {"0.0.0.0", Kind::ip_address},
      {"1.2.3.4", Kind::ip_address},
      {"v10.20.30.40", Kind::ip_address},
      {"10.0.0.1.5", Kind::ip_address},
      {"10.20.30.405", Kind::ip_address},
      {"abcdefghij0123456789klmnopqrstuvwxyz9876", Kind::high_entropy},  // no upper case
      {"https://example.com/Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx", Kind::high_entropy},
      {"data:image/png;base64,Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx", Kind::high_entropy},
  };
  for (const auto& [text, kind] : cases) EXPECT_FALSE(finds_kind(text, kind)) << kind.name() << " in " << text;
}

TEST(Redact, EntropyThresholdKeepsFourBitsExactly) {
  // 16 symbols twice each: exactly 4.0 bits per byte, which stays a finding.
  EXPECT_TRUE(finds_kind("ABCDEFGHabcdef12ABCDEFGHabcdef12", Kind::high_entropy));
  // The same at a length that is no power of two: 16 symbols three times each.
  EXPECT_TRUE(finds_kind("ABCDEFGHabcdef12ABCDEFGHabcdef12ABCDEFGHabcdef12", Kind::high_entropy));
  // One symbol fewer: 3.875 bits.
  EXPECT_FALSE(finds_kind("ABCDEFGHabcdef11ABCDEFGHabcdef11", Kind::high_entropy));
  // 40 characters, none repeated.
  EXPECT_TRUE(finds_kind("ABCDEFGHIJKLMNOPabcdefghijklmnop01234567", Kind::high_entropy));
}

TEST(Redact, AnthropicKeyBecomesOneMarkerOfItsOwnKind) {
  const std::string key = "sk-" "ant-api03-" + fake(40, kKeyChars);
  auto result = redact(key, false);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->findings.size(), 1u);
  EXPECT_EQ(result->findings[0], (Finding{0, key.size(), Kind::anthropic_key}));
}

TEST(Redact, EmptyAndCleanTextComeBackUnchanged) {
  for (std::string_view text : {std::string_view(), std::string_view("plain words, nothing secret.\n")}) {
    auto result = redact(text, true);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, text);
    EXPECT_TRUE(result->findings.empty());
  }
}

TEST(Redact, InputCapIsOneMebibyte) {
  std::string text(kMaxInputBytes, 'a');
  text.replace(100, 13, "x@example.com");
  auto at_cap = redact(text, false);
  ASSERT_TRUE(at_cap.has_value());
  EXPECT_EQ(at_cap->findings.size(), 1u);

  text.push_back('a');
  auto over = redact(text, false);
  ASSERT_FALSE(over.has_value());
  ASSERT_TRUE(std::holds_alternative<TooLarge>(over.error().cause));
  EXPECT_EQ(over.error().message(), "input of 1048577 bytes is over the 1048576-byte cap; split it and redact each part");
}

TEST(Redact, BlockingModeListsEveryPiece) {
  const std::string text = "a@b.co and /home/zed";
  auto result = redact(text, true);
  ASSERT_FALSE(result.has_value());
  const auto* blocked = std::get_if<Blocked>(&result.error().cause);
  ASSERT_NE(blocked, nullptr);
  EXPECT_EQ(blocked->pieces.size(), 2u);
  EXPECT_EQ(result.error().message(), "blocked: 2 sensitive span(s) found: email at bytes 0..6, home_path at bytes 17..20");
}

TEST(Redact, InvalidUtf8IsRefused) {
  auto result = redact("ok \xC3\x28 rest", false);
  ASSERT_FALSE(result.has_value());
  const auto* bad = std::get_if<NotUtf8>(&result.error().cause);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->offset, 3u);
}

TEST(Redact, MarkersAreNeverWrappedAgain) {
  EXPECT_EQ(redacted_text("MY_TOKEN=[REDACTED:env_secret]"), "MY_TOKEN=[REDACTED:env_secret]");
  EXPECT_EQ(redacted_text("postgres://u:[REDACTED:database_url]@h/x"), "postgres://u:[REDACTED:database_url]@h/x");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(Redact, RedactingTwiceFindsNothingNew) {
  std::vector<std::string> texts;
  for (const Positive& c : positives()) texts.push_back(c.input);
  texts.push_back(samples::code_and_tool_output(20000));
  // The first pass keeps a path of an address and redacts the address before it; the
  // marker left in its place must keep the path out of the second pass too.
  texts.push_back("git@github.com:owner/Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx-Z8bN3cHs6JdF1gUa5iOxQ7vK2mXe9LpR4tYw");
  for (const char* name : {"claude-code-2.0.29-session.jsonl", "codex-0.40.0-rollout.jsonl"}) {
    texts.push_back(read_file(std::string(VELMORA_TEST_FIXTURES "/transcripts/") + name));
  }
  for (const std::string& text : texts) {
    auto once = redact(text, false);
    ASSERT_TRUE(once.has_value()) << once.error().message();
    auto twice = redact(once->text, false);
    ASSERT_TRUE(twice.has_value());
    EXPECT_TRUE(twice->findings.empty()) << once->text.substr(0, 200);
  }
}

TEST(Redact, AdversarialInputsFinish) {
  for (const auto& [name, text] : samples::adversarial()) {
    auto result = redact(text, false);
    EXPECT_TRUE(result.has_value()) << name << ": " << result.error().message();
  }
}

TEST(Redact, CallsFromSeveralThreadsAgree) {
  const std::string text = samples::json_session(50000) + "\nMY_TOKEN=abc a@b.co 10.20.30.40\n";
  const auto expected = redact(text, false);
  ASSERT_TRUE(expected.has_value());
  std::vector<std::string> results(6);
  std::vector<std::thread> threads;
  for (std::string& result : results) {
    threads.emplace_back([&text, &result] {
      auto redacted = redact(text, false);
      result = redacted ? redacted->text : "failed";
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& result : results) EXPECT_EQ(result, expected->text);
}

TEST(Redact, KindNamesAndPrioritiesFollowTheTable) {
  EXPECT_EQ(Kind(Kind::github_token).name(), "github_token");
  EXPECT_EQ(Kind(Kind::home_path).name(), "home_path");
  EXPECT_EQ(Kind(Kind::anthropic_key).priority(), 0);
  EXPECT_EQ(Kind(Kind::polar_token).priority(), 1);
  EXPECT_EQ(Kind(Kind::database_url).priority(), 2);
  EXPECT_EQ(Kind(Kind::ip_address).priority(), 3);
  EXPECT_EQ(Kind(Kind::high_entropy).priority(), 4);
}

}  // namespace
}  // namespace velmora_redact

namespace velmora_redact {
namespace {

// Redacting in place must give exactly the copying call's findings, text and errors.
TEST(Redact, InPlaceAgreesWithTheCopyingCall) {
  std::vector<std::string> pieces = {"plain words ", "\n", " ", "\xC3\xA9", "\xE2\x80\x94", "{\"k\":\"v\"}", "\xFF"};
  for (const Positive& p : positives()) pieces.push_back(p.input);
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    for (const bool block : {false, true}) {
      const auto copied = redact(text, block);
      std::string in_place = text;
      const auto found = redact_in_place(in_place, block);
      ASSERT_EQ(copied.has_value(), found.has_value()) << text;
      if (!copied) {
        EXPECT_EQ(copied.error().message(), found.error().message()) << text;
        EXPECT_EQ(in_place, text);
        continue;
      }
      EXPECT_EQ(copied->findings, *found) << text;
      EXPECT_EQ(copied->text, in_place) << text;
    }
  }
}

}  // namespace
}  // namespace velmora_redact
