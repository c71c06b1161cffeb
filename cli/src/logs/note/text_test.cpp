/*
 * Checks the text helpers against small inputs at their edges. Project names are tested with
 * redactors that keep, mask or refuse the text, so the path rules and the redaction step can be
 * told apart. Escaped lengths are compared with what the JSON writer really produces.
 */
#include "logs/note/text.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/write.hpp"

namespace velmora::logs::note {
namespace {

Redacted keep(std::string_view text) { return std::string(text); }

TEST(NoteText, OneLineJoinsWordsWithSingleSpaces) {
  // The no-break space between "c" and "d" counts as white space, as do tabs and line ends.
  EXPECT_EQ(one_line("  a\tb\r\n\n c\u00a0d  "), "a b c d");
  EXPECT_EQ(one_line(" \n "), "");
  EXPECT_EQ(one_line("x"), "x");
}

TEST(NoteText, ProjectIsTheLastComponentTrimmedAndRedacted) {
  // A scheme's double slash only makes an empty piece, so the URL still gives its last component.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/home/u/work/velmora", "velmora"},
      {"  ~/work/velmora/  ", "velmora"},
      {"/home/u/work/velmora/.", "velmora"},
      {"hivemoor://acme/site", "site"},
      {"plain", "plain"},
      {"/a/ b  c /", "b c"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"~", std::nullopt},
      {"/home/u/~", std::nullopt},
      {"/home/u/..", std::nullopt},
      {"/home/u/ \t/", std::nullopt},
      {".", std::nullopt},
  };
  for (const auto& [repo, want] : cases) {
    EXPECT_EQ(project_of(repo, keep), want) << repo;
  }
  const Redact mask = [](std::string_view text) -> Redacted {
    std::string out(text);
    if (const auto at = out.find("sk-live-123"); at != std::string::npos) out.replace(at, 11, "[REDACTED:stripe_key]");
    return out;
  };
  // Only the matching part is replaced; the rest of the name stays.
  EXPECT_EQ(project_of("/w/app-sk-live-123", mask), "app-[REDACTED:stripe_key]");
  const Redact fail = [](std::string_view) -> Redacted { return std::unexpected(std::string("too large")); };
  EXPECT_EQ(project_of("/w/app", fail), std::nullopt);
}

TEST(NoteText, EscapedLengthMatchesTheJsonWriter) {
  // The texts cover short escapes, control bytes, characters of several bytes and a slash, which
  // could each be counted differently.
  for (const std::string& text : std::vector<std::string>{"", "plain", "quote \" and \\ back", "\n\t\r\b\f", std::string("\x01\x1f\x7f", 3),
                                 "caf\u00e9 \u2026 \U0001F916", "</script>"}) {
    EXPECT_EQ(escaped_len(text), json::compact(nlohmann::json(text)).size()) << text;
  }
}

TEST(NoteText, EpochSecondsReadsFixedPositions) {
  EXPECT_EQ(epoch_seconds("1970-01-01T00:00:00Z"), 0);
  // The fraction and the zone letter lie beyond byte 19 and do not affect the result.
  EXPECT_EQ(epoch_seconds("2025-03-04T05:06:07.123Z"), 1741064767);
  EXPECT_EQ(epoch_seconds("2024-02-29 23:59:59"), 1709251199);
  // One second before the epoch: -86400 for the day plus 86399 for the time.
  EXPECT_EQ(epoch_seconds("1969-12-31T23:59:59"), -1);
  // A sign may take one of the four year bytes.
  EXPECT_EQ(epoch_seconds("+999-01-01T00:00:00"), epoch_seconds("0999-01-01T00:00:00"));
  EXPECT_EQ(epoch_seconds("2025-03-04T05:06:0"), std::nullopt);
  EXPECT_EQ(epoch_seconds("2025-03-04T05:06:xx"), std::nullopt);
  // The month field reads "+-", and a second sign is not a digit.
  EXPECT_EQ(epoch_seconds("2025-+-3-04T05:06:07"), std::nullopt);
  EXPECT_EQ(epoch_seconds("12:00:00"), std::nullopt);
}

TEST(NoteText, LinesDropTheCarriageReturnBeforeAFeedOnly) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(lines(""), V{});
  EXPECT_EQ(lines("a\r\nb\n"), (V{"a", "b"}));
  // The last carriage return has no line feed after it, so it stays.
  EXPECT_EQ(lines("a\n\nb\r"), (V{"a", "", "b\r"}));
  EXPECT_EQ(lines("\n"), V{""});
}

}  // namespace
}  // namespace velmora::logs::note
