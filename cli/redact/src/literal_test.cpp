/*
 * Checks the literal index from both sides: it must let a row run on any sample text the row's
 * pattern matches, and must leave out rows whose literals are absent. The first two tests use the
 * index built for the real detector table, and the third builds a two-row index by hand. The last
 * feeds random texts to both kinds and compares the block scans with the bytewise one. The answers
 * are bit sets, bit i for row i, and a row without witnesses always has its bit set.
 */
#include "literal.hpp"

#include <gtest/gtest.h>

#include <random>

#include "engine.hpp"
#include "patterns.hpp"
#include "vendor.hpp"

namespace velmora_redact::patterns {
namespace {

// A row skipped for lack of witnesses must indeed have nothing to match: for texts that
// each row matches, the index must let that row run.
TEST(Witnesses, NeverSkipARowThatMatches) {
  // Sixty-four letters and digits without punctuation, so the samples below can cut pieces of up
  // to 43 characters from it. The spaces that `prefixed` adds keep each key apart from its
  // neighbours.
  const std::string body = "Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOxQ7vK2mXe9LpR4tYw8ZbN3cHs6JdF";
  std::vector<std::string> texts;
  auto prefixed = [&](std::string_view prefix) { texts.push_back("x " + std::string(prefix) + body + " y"); };
  for (std::string_view prefix : {vendor::kAnthropicApiKey, vendor::kOpenAiProjectKey, vendor::kOpenAiAdminKey,
                                  vendor::kSecretKey, vendor::kGoogleApiKey, vendor::kGithubFineGrained, vendor::kGitlabPat,
                                  vendor::kNpmToken, vendor::kStripeWebhookSecret}) {
    prefixed(prefix);
  }
  for (char type : vendor::kGithubTokenTypes) prefixed(std::string(vendor::kGithubClassic) + type + "_");
  for (char type : vendor::kSlackTokenTypes) prefixed(std::string(vendor::kSlackToken) + type + "-");
  for (std::string_view prefix : vendor::kStripeKeys) prefixed(prefix);
  for (std::string_view prefix : vendor::kPolarTokens) prefixed(prefix);
  texts.push_back("S" "G." + body.substr(0, 22) + "." + body.substr(0, 43));
  texts.push_back("AK" "IA" "ABCDEFGHIJKLMNOP ASIA" "ABCDEFGHIJKLMNOP");
  // Mixed case and mixed separators: a caseless witness has to be found here however the name is
  // written.
  texts.push_back("AWS_Secret_ACCESS-KEY: \"" + body.substr(0, 40) + "\"");
  texts.push_back(std::string(vendor::kSlackWebhook) + "T01234567/B01234567/" + body.substr(0, 24));
  texts.push_back("-----BEGIN EC " "PRIVATE KEY-----\nabc\n-----END EC " "PRIVATE KEY-----");
  for (std::string_view name : {"DB_PASSWORD", "XSECRET", "MY_TOKEN", "OLD_PASSWD", "XPWD", "MY_API_KEY", "MYAPIKEY",
                                "GPG_PRIVATE", "XCREDENTIALS", "OAUTH"}) {
    // The leading line puts the name at the start of a line but not at the start of the text.
    texts.push_back("a=b\n" + std::string(name) + "=value\n");
  }
  for (std::string_view scheme : {"postgres", "postgresql", "mysql", "mongodb", "mongodb+srv"}) {
    texts.push_back(std::string(scheme) + "://user:pass@host/db");
  }
  texts.push_back("ey" "JhbGciOiJIUzI1NiJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIn0." + body.substr(0, 20));
  texts.push_back("/home/alice /Users/bob C:\\Users\\carol");

  const auto& rows = table();
  const LiteralIndex& index = detectors::witnesses();
  std::vector<bool> row_matched(rows.size(), false);
  for (const std::string& text : texts) {
    const std::uint32_t run = index.rows_to_run(text);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // Every row's pattern runs on every text, whatever the index answered; asking only the rows
      // it let through would hide the very skip this test looks for.
      auto regex = engine::Regex::compile(rows[row].pattern);
      ASSERT_TRUE(regex.has_value());
      engine::Matcher matcher;
      auto hit = matcher.next(*regex, text, 0);
      ASSERT_TRUE(hit.has_value());
      // Two layers: the assertion above rejects an engine error, while an empty optional only
      // means this row has no match in this text.
      if (!hit->has_value()) continue;
      row_matched[row] = true;
      EXPECT_TRUE(run >> row & 1) << "row " << row + 1 << " skipped on " << text;
    }
  }
  // Every row with witnesses was exercised.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // Without this a row that no sample matches would pass unnoticed. Rows without witnesses are
    // exempt, as the index cannot skip them.
    if (!rows[row].witnesses.empty()) {
      EXPECT_TRUE(row_matched[row]) << "row " << row + 1;
    }
  }
}

// The counterpart of the test above, which an index that set every bit would pass.
TEST(Witnesses, SkipRowsWhoseLiteralsAreAbsent) {
  const std::uint32_t run = detectors::witnesses().rows_to_run("plain words with no credential shapes at all");
  const auto& rows = table();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    EXPECT_EQ(run >> row & 1, rows[row].witnesses.empty() ? 1u : 0u) << "row " << row + 1;
  }
}

// Every case form of a caseless literal's opening bytes is found, at any position up to the
// text's very end; a case-sensitive literal only as written.
TEST(Witnesses, FindLiteralsInEveryCaseFormAndPosition) {
  LiteralIndex index;
  index.add("aws", true, 0);
  index.add("eyJ", false, 1);
  const std::uint32_t none = index.rows_to_run("plain text");
  // Only bits 0 and 1 belong to rows with literals here; the mask drops the bits of rows that were
  // given none.
  EXPECT_EQ(none & 3u, 0u);
  for (std::string_view form : {"aws", "AWS", "aWs", "AwS", "awS"}) {
    // The literal starts at position 0, 1 or 17, and each time its last byte is the text's last.
    for (const std::string& text : {std::string(form), "x" + std::string(form), "long text before " + std::string(form)}) {
      EXPECT_EQ(index.rows_to_run(text) & 3u, 1u) << text;
    }
  }
  EXPECT_EQ(index.rows_to_run("tail eyJ") & 3u, 2u);
  EXPECT_EQ(index.rows_to_run("tail EYJ eYj") & 3u, 0u);
  // Two bytes of a three-byte literal at the text's end witness nothing.
  EXPECT_EQ(index.rows_to_run("ey") & 3u, 0u);
}

// Each block filter the processor has must give the position-by-position answer on any text:
// literals in every case, cut short, at every offset around block edges and the text's end.
TEST(Witnesses, BlockFiltersAgreeWithTheBytewiseScan) {
  std::vector<LiteralIndex::Scan> scans;
  for (const auto scan : {LiteralIndex::Scan::Sixteen, LiteralIndex::Scan::ThirtyTwo}) {
    if (LiteralIndex::supported(scan)) scans.push_back(scan);
  }
  if (scans.empty()) GTEST_SKIP() << "this processor has no block filter";
  // Whole literals, near misses, wrong case, multi-byte characters and a byte that is never valid
  // in UTF-8, since the scans must agree on any bytes.
  std::vector<std::string> pieces = {" ", "\n", "a", "Z", "0", "_", "-", "/", ":", ".", "\"", "\xC3\xA9", "\xE2\x80\x94",
                                     "\xFF", "plain words ", "\\Users\\", "/home/", "/Users/", "aws", "AWS", "aWs", "eyJ",
                                     "ey", "postgres://", "mysql", "mongodb+srv", "token", "TOKEN", "Secret", "PASSWORD",
                                     "passwd", "api_key", "APIKEY", "-----BEGIN ", "hooks.", "sk-", "sk_", "gh", "gl", "SG.",
                                     "AKIA", "ASIA", "xox", "whsec", "polar", "github_", "npm_", "AIza"};
  for (std::string_view prefix : {vendor::kAnthropicApiKey, vendor::kOpenAiProjectKey, vendor::kOpenAiAdminKey,
                                  vendor::kSecretKey, vendor::kGoogleApiKey, vendor::kGithubFineGrained, vendor::kGitlabPat,
                                  vendor::kNpmToken, vendor::kStripeWebhookSecret, vendor::kSlackWebhook, vendor::kArmourBegin}) {
    pieces.emplace_back(prefix);
    // The first half of a literal may pass a filter on opening bytes, yet must not count as a
    // witness by itself.
    pieces.emplace_back(prefix.substr(0, prefix.size() / 2));
  }
  LiteralIndex small;
  small.add("aws", true, 0);
  small.add("eyJ", false, 1);
  const LiteralIndex& full = detectors::witnesses();
  // The fixed seed makes a failure repeatable with the same standard library.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> filler(0, 3);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) {
      text += pieces[piece(random)];
      // Zero to three filler bytes shift what follows, so literals fall at varying offsets within
      // a block.
      text.append(static_cast<std::size_t>(filler(random)), 'q');
    }
    // Tries up to twenty lengths: a text of 100 bytes is cut at 100 down to 81, one of 5 at 5 down
    // to 1. Adding 20 to `cut` avoids the unsigned wrap that subtracting it from a short text's
    // size would cause. An empty text gets no round.
    for (std::size_t cut = text.size(); cut + 20 > text.size() && cut > 0; --cut) {
      // The bytes after the cut stay in memory, so a scan that looked beyond the view could find
      // the rest of a literal and differ from the bytewise answer.
      const std::string_view view(text.data(), cut);
      const std::uint32_t full_answer = full.rows_to_run(LiteralIndex::Scan::Bytewise, view);
      const std::uint32_t small_answer = small.rows_to_run(LiteralIndex::Scan::Bytewise, view);
      for (const auto scan : scans) {
        ASSERT_EQ(full.rows_to_run(scan, view), full_answer) << static_cast<int>(scan) << ": " << view;
        ASSERT_EQ(small.rows_to_run(scan, view), small_answer) << static_cast<int>(scan) << ": " << view;
      }
    }
  }
}

}  // namespace
}  // namespace velmora_redact::patterns
