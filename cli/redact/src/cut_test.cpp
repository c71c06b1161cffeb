#include <gtest/gtest.h>

#include <string>

#include <velmora_redact/kept_secrets.hpp>
#include <velmora_redact/redact.hpp>
#include <velmora_redact/samples.hpp>

namespace velmora_redact {
namespace {

constexpr std::string_view kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The clip a cut makes: the head, the omission line and the tail.
std::string clip_at(std::string_view text, Cut cut) {
  return std::string(text.substr(0, cut.head_end)) + "\n\u2026 " + std::to_string(cut.tail_start - cut.head_end) +
         " bytes omitted \u2026\n" + std::string(text.substr(cut.tail_start));
}

struct Case {
  std::string name;
  std::string text;
  Cut cut;
  Cut moved;
};

// `before` + `marked` + `after`, with a cut at each "|" in `marked` (removed): the head's first,
// then the tail's.
Case cut_at_bars(std::string name, const std::string& before, std::string marked, const std::string& after,
                 std::size_t moved_head_in_marked, std::size_t moved_tail_in_marked) {
  const std::size_t head = marked.find('|');
  marked.erase(head, 1);
  const std::size_t tail = marked.find('|');
  marked.erase(tail, 1);
  const std::size_t at = before.size();
  return {std::move(name), before + marked + after, {at + head, at + tail},
          {at + moved_head_in_marked, at + moved_tail_in_marked}};
}

TEST(CutAroundSecrets, MovesOnlyWhereAKeptPieceWouldGoOutUnmasked) {
  const std::string prose = samples::prose(6000);
  const std::string pre = prose.substr(0, 3000) + "\n";
  const std::string post = "\n" + prose.substr(0, 3000);
  const std::string password = samples::random_run("abcdefghijklmnopqrstuvwxyz0123456789", 10000, 9);
  const std::string run = std::string(560, 'A') + samples::random_run(kLettersAndDigits, 200, 4);
  const Case cases[] = {
      // A password far longer than any window, its head cut just past the "@"; the password's
      // end and the host read as an e-mail address too, which the tail may not split.
      cut_at_bars("a long password", pre, "postgres://app_user:" + password + "@db.|inter|nal.example:5432/app", post, 20,
                  20 + password.size() + 20),
      // Whole-text search finds 0.1.2.3 (no finding: a dot follows), then 44.55.66.77; a search
      // from the tail cut would find 2.3.44.55 instead, and miss the address.
      cut_at_bars("an address framed otherwise", pre, "x| 0.1.|2.3.44.55.66.77 end", post, 1, 9),
      // 512 bytes of "A" are no finding, the next 248 are; from the cut, 460 are not.
      cut_at_bars("a run framed otherwise", pre, "|" + run.substr(0, 300) + "|" + run.substr(300), post, 0, 512),
      // Runs and addresses that are no secret, framed alike from either place, keep the cut.
      cut_at_bars("a path", pre, "see |src/components/navigation/side|bar_item_renderer_helpers.cpp", post, 4, 34),
      cut_at_bars("a version", pre, "version |1.2.|3.4 done", post, 8, 12),
  };
  for (const Case& c : cases) {
    const Cut moved = cut_around_secrets(c.text, c.cut);
    EXPECT_EQ(moved, c.moved) << c.name << ": " << moved.head_end << ", " << moved.tail_start;
    EXPECT_EQ(samples::unmasked_secrets(c.text, clip_at(c.text, moved)), "") << c.name;
  }
}

// Texts built against the cut: long chains of matches, lines of one character, a key with no
// end line. Each cut keeps nothing unmasked.
TEST(CutAroundSecrets, HoldsOnTextsBuiltAgainstIt) {
  const std::string texts[] = {
      samples::fill("ey" "JhbGciOiJIUzI1NiJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIn0.", 200000),
      std::string(200000, 'A'),
      samples::random_run(std::string(kLettersAndDigits) + "+/", 200000, 3),
      "-----BEGIN RSA " "PRIVATE KEY-----\n" + samples::random_run(std::string(kLettersAndDigits) + "+/", 200000, 3),
      samples::fill("a@b.co 10.20.30.40 MY_TOKEN=x\n", 200000),
  };
  for (const std::string& text : texts) {
    for (const std::size_t at : {std::size_t{2000}, text.size() / 2, text.size() - 2000}) {
      const Cut moved = cut_around_secrets(text, {at - 1000, at + 1000});
      EXPECT_EQ(samples::unmasked_secrets(text, clip_at(text, moved)), "") << text.substr(0, 40) << " at " << at;
    }
  }
}

TEST(CutAroundSecrets, KeepsNothingOfTextItCannotRead) {
  std::string text = samples::prose(6000);
  text[5000] = '\xFF';
  EXPECT_EQ(cut_around_secrets(text, {2048, 3952}), (Cut{0, text.size()}));
  EXPECT_EQ(cut_around_secrets("short", {2, 3}), (Cut{2, 3}));
  EXPECT_EQ(cut_around_secrets("short", {0, 5}), (Cut{0, 5}));
}

}  // namespace
}  // namespace velmora_redact
