#include "logs/clean/clip.hpp"

#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <velmora_redact/redact.hpp>

#include <velmora_redact/kept_secrets.hpp>
#include <velmora_redact/samples.hpp>
#include "logs/cap/reduce.hpp"
#include "logs/jsonl/collector.hpp"
#include "logs/tools/describe.hpp"

namespace velmora::logs {
namespace {

TEST(Clip, TextWithinBudgetIsUnchanged) {
  EXPECT_EQ(clean::clip("abcdef", 6), "abcdef");
  EXPECT_EQ(clean::clip("", 0), "");
}

TEST(Clip, KeepsHeadAndTailAroundMarker) {
  EXPECT_EQ(clean::clip("abcdefg", 6), "abc\n\u2026 1 bytes omitted \u2026\nefg");
  const std::string big(20000, 'x');
  const std::string clipped = clean::clip(big, 16384);
  EXPECT_EQ(clipped, std::string(8192, 'x') + "\n\u2026 3616 bytes omitted \u2026\n" + std::string(8192, 'x'));
}

TEST(Clip, TinyBudgetsLeaveTheMarkerAlone) {
  EXPECT_EQ(clean::clip("hello", 0), "\n\u2026 5 bytes omitted \u2026\n");
  EXPECT_EQ(clean::clip("hello", 1), "\n\u2026 5 bytes omitted \u2026\n");
}

TEST(Clip, CharacterAtEitherCutIsLeftOut) {
  // "aé" + "xxxx" + "éb": the 2-byte é straddles both cuts with a budget of 4.
  const std::string text = "a\xC3\xA9xxxx\xC3\xA9" "b";
  EXPECT_EQ(clean::clip(text, 4), "a\n\u2026 8 bytes omitted \u2026\nb");
}

// Every clip the reading pipeline makes, cut at every offset through a secret of each kind.

namespace samples = velmora_redact::samples;

const std::string kOmitted = "\n\u2026 ";

std::string omitted_line(std::size_t bytes) { return fmt::format("\n\u2026 {} bytes omitted \u2026\n", bytes); }

samples::Secret sample_of(velmora_redact::Kind kind) {
  for (samples::Secret& secret : samples::secrets()) {
    if (secret.kind == kind) return secret;
  }
  return {kind, "", 0, 0};
}

// One of the pipeline's clips: how many bytes of the text it keeps at the head (and at the
// tail, if it keeps one), how long a text it is tried on, and the real code that makes it.
struct Clipper {
  std::string_view name;
  std::size_t half;
  bool keeps_tail;
  std::size_t text_size;
  std::function<std::string(std::string_view)> run;
};

std::vector<Clipper> clippers() {
  auto clip_with = [](std::size_t budget) { return [budget](std::string_view text) { return clean::clip(text, budget); }; };
  return {
      {"tool output", jsonl::kOutputClip / 2, true, jsonl::kOutputClip + 2048, clip_with(jsonl::kOutputClip)},
      {"tool input", tools::kInputClip / 2, true, tools::kInputClip + 2048, clip_with(tools::kInputClip)},
      // What clip_record does to every long turn text, path and description.
      {"turn text", kTurnTextClip / 2, true, kTurnTextClip + 2048, clip_with(kTurnTextClip)},
      // Text and subagent description are cut alike; the test reads both.
      {"summary", kSummaryChars, false, kSummaryChars + 1024,
       [](std::string_view text) {
         std::vector<Turn> turns;
         turns.push_back(Turn::make(Role::User, "", std::string(text)));
         ToolCall& call = turns[0].tool_calls.emplace_back();
         call.subagent = std::make_unique<Subagent>();
         call.subagent->description = std::string(text);
         detail_turns(turns, Detail::Summary);
         EXPECT_EQ(turns[0].text, *turns[0].tool_calls[0].subagent->description);
         return std::move(turns[0].text);
       }},
  };
}

TEST(ClipSecrets, SamplesAreFoundWhole) {
  for (const samples::Secret& secret : samples::secrets()) {
    auto redacted = velmora_redact::redact("\n" + secret.text + "\n", false);
    ASSERT_TRUE(redacted.has_value());
    const std::string marker = fmt::format("[REDACTED:{}]", secret.kind.name());
    EXPECT_NE(redacted->text.find(marker), std::string::npos) << secret.text;
    EXPECT_EQ(redacted->text.find(secret.text.substr(secret.start, secret.end - secret.start)), std::string::npos)
        << secret.text;
  }
}

// A cut at each offset inside each secret's match, at the head and at the tail of each clip,
// leaves out the whole secret: a piece of it would no longer be redacted.
TEST(ClipSecrets, NoCutKeepsAPieceOfASecret) {
  struct Case {
    const samples::Secret* secret;
    std::size_t offset;  // where in the secret's match the cut falls
  };
  const std::vector<samples::Secret> secrets = samples::secrets();
  std::vector<Case> cases;
  for (const samples::Secret& secret : secrets) {
    for (std::size_t offset = 1; offset < secret.text.size(); ++offset) cases.push_back({&secret, offset});
  }
  for (const Clipper& clipper : clippers()) {
    // Ordinary lines, with a secret written over them on a line of its own at each cut: the
    // head and the tail are tried in one clip.
    const std::string base = samples::prose(clipper.text_size + 1024).substr(0, clipper.text_size);
    std::string text = base;
    const std::size_t cuts[] = {clipper.half, base.size() - clipper.half};
    std::string kept_a_piece;
    // One output string, assigned anew: thousands of 256 KiB strings made and freed in turn
    // would each take fresh pages from the system.
    std::string out;
    for (const Case& c : cases) {
      const samples::Secret& secret = *c.secret;
      const std::size_t sides = clipper.keeps_tail ? 2 : 1;
      for (std::size_t side = 0; side < sides; ++side) {
        text.replace(cuts[side] - c.offset - 1, secret.text.size() + 2, "\n" + secret.text + "\n");
      }
      out = clipper.run(text);
      const std::size_t omitted = std::min(out.find(kOmitted), out.size());
      const std::size_t head = omitted;
      const std::size_t tail = omitted == out.size() ? 0 : out.size() - out.find('\n', omitted + 1) - 1;
      const std::size_t span_start = cuts[0] - c.offset + secret.start;
      const std::size_t span_end = cuts[1] - c.offset + secret.end;
      if (head > span_start) kept_a_piece += fmt::format(" head {}@{}", secret.kind.name(), c.offset);
      if (sides == 2 && tail > base.size() - span_end) kept_a_piece += fmt::format(" tail {}@{}", secret.kind.name(), c.offset);
      for (std::size_t side = 0; side < sides; ++side) {
        const std::size_t at = cuts[side] - c.offset - 1;
        text.replace(at, secret.text.size() + 2, base, at, secret.text.size() + 2);
      }
    }
    EXPECT_EQ(kept_a_piece, "") << clipper.name << " kept a piece of a secret, cut at its offset";
  }
}

// Secrets away from the cuts leave every clip as it was: the budget's halves.
TEST(ClipSecrets, SecretsAwayFromTheCutsChangeNothing) {
  std::string text = samples::code_and_tool_output(20000);
  const auto secrets = samples::secrets();
  for (const std::size_t at : {1000, 9000, 17000}) {
    const samples::Secret& secret = secrets[at % secrets.size()];
    text.replace(at, secret.text.size() + 2, "\n" + secret.text + "\n");
  }
  const std::size_t half = tools::kInputClip / 2;
  EXPECT_EQ(clean::clip(text, tools::kInputClip),
            text.substr(0, half) + omitted_line(text.size() - 2 * half) + text.substr(text.size() - half));

  std::vector<Turn> turns;
  turns.push_back(Turn::make(Role::User, "", text));
  detail_turns(turns, Detail::Summary);
  EXPECT_EQ(turns[0].text, text.substr(0, kSummaryChars));
}

// A head cut through a private key leaves its end line out; redacted, the key would then run
// to the end of the text and take the omission line and the kept tail with it.
TEST(ClipSecrets, AKeyCutBeforeItsEndLineLeavesTheTailToItself) {
  const std::string key = sample_of(velmora_redact::Kind::private_key).text;
  const std::string text = samples::prose(4000).substr(0, 1950) + "\n" + key + "\n" + samples::prose(4000);
  ASSERT_EQ(text.find(key), 1951u);  // the head's end, 2048, falls in its body
  const auto redacted = velmora_redact::redact(clean::clip(text, jsonl::kOutputClip), false);
  ASSERT_TRUE(redacted.has_value());
  EXPECT_NE(redacted->text.find(kOmitted), std::string::npos);
  EXPECT_TRUE(redacted->text.ends_with(text.substr(text.size() - jsonl::kOutputClip / 2)));
}

// Secrets longer than the text first looked at around a cut are left out whole: a key's body
// is walked over to its begin line, and a value that runs on past what was looked at is followed.
TEST(ClipSecrets, LongSecretsAreLeftOutWhole) {
  constexpr std::size_t kBudget = 65536;
  constexpr std::size_t kHalf = kBudget / 2;
  const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // A key with no end line, from 20000 bytes before the tail cut to the end of the text.
  std::string key = samples::prose(kBudget - 20000) + "\n-----BEGIN OPENSSH " "PRIVATE KEY-----\n";
  while (key.size() < kBudget + kHalf) key += samples::random_run(base64, 70, static_cast<unsigned>(key.size())) + "\n";
  EXPECT_EQ(clean::clip(key, kBudget), key.substr(0, kHalf) + omitted_line(key.size() - kHalf));

  // A value of 20000 bytes on one line whose tail cut falls 100 bytes in.
  std::string value = samples::prose(kBudget) + "\nDEPLOY_API_TOKEN=";
  const std::size_t size = value.size() + 100 + kHalf;
  value += samples::random_run("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-", 20000, 7);
  const std::size_t value_end = value.size();
  value += "\n" + samples::prose(size).substr(0, size - value.size() - 1);
  ASSERT_EQ(value.size(), size);
  EXPECT_EQ(clean::clip(value, kBudget), value.substr(0, kHalf) + omitted_line(value_end - kHalf) + value.substr(value_end));
}

// Secrets longer than any reach around a cut, each cut at its start, inside it, just past its
// separators ("@", ".", "=", a line break) and near its end, at the head and the tail of each
// clip: nothing the clip keeps of them goes out unmasked.
TEST(ClipSecrets, LongSecretsKeepNothingUnmasked) {
  const std::string filler = samples::prose(kTurnTextClip + 4096);
  std::string failures;
  for (const Clipper& clipper : clippers()) {
    for (const std::size_t length : {9000, 70000}) {
      for (const samples::Secret& secret : samples::long_secrets(length)) {
        std::vector<std::size_t> offsets = {0, 1, secret.start + 5, (secret.start + secret.end) / 2, secret.end - 5};
        for (const char separator : {'@', '.', '=', '\n'}) {
          if (const std::size_t at = secret.text.find(separator); at != std::string::npos) offsets.push_back(at + 1);
        }
        for (const std::size_t offset : offsets) {
          for (const bool tail : {false, true}) {
            if (tail && !clipper.keeps_tail) continue;
            // The secret on a line of its own, with the cut `offset` bytes into it.
            const std::size_t lead = tail ? clipper.half + 4096 : clipper.half - std::min(clipper.half, offset);
            const std::string before = filler.substr(0, lead) + "\n";
            std::string text = before + secret.text + "\n";
            const std::size_t after = tail ? clipper.half - std::min(clipper.half, secret.text.size() + 1 - offset)
                                           : clipper.half + 4096;
            text += filler.substr(0, after);
            if (tail) text.resize(before.size() + offset + clipper.half, '.');
            const std::string found = samples::unmasked_secrets(text, clipper.run(text));
            if (!found.empty()) {
              failures += fmt::format("\n{} {} {}B, cut {} in the {}:{}", clipper.name, secret.kind.name(), length,
                                      offset, tail ? "tail" : "head", found);
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, "");
}

// What the detectors cannot read near a cut is not kept.
TEST(ClipSecrets, TextTheDetectorsCannotReadNearACutIsLeftOut) {
  std::string text = samples::prose(6000);
  text[2040] = '\xFF';
  EXPECT_EQ(clean::clip(text, jsonl::kOutputClip), omitted_line(text.size()));
}

}  // namespace
}  // namespace velmora::logs
