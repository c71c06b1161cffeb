/*
 * Checks how command-line words become launch options, and how the text of a snapshot delay
 * becomes seconds. Each parsing case hands LaunchOptions::parse a whole argument list and compares
 * fields of the result; the tables leave out the program's path, which their loops put in front.
 * The tests share no state, so rows and tests can be added in any order.
 */
#include "shell/launch_options.hpp"

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

using Snapshot = LaunchOptions::Snapshot;

TEST(LaunchOptions, SnapshotPathAndDelayAtTheirFirstOccurrence) {
  // A row with no usable delay expects 8 seconds. In the row with "--snapshot-delay" twice in a
  // row, the first one is both the snapshot's path and the delay option; the word after it is no
  // number, so the delay is 8 and the later "1" is not reached.
  const struct {
    QStringList arguments;
    std::optional<Snapshot> snapshot;
  } cases[] = {
      {{}, std::nullopt},
      {{"--snapshot"}, std::nullopt},  // the last argument has no value
      {{"--snapshot", "a.png"}, Snapshot{"a.png", 8}},
      {{"--snapshot", "a.png", "--snapshot-delay", "2.5"}, Snapshot{"a.png", 2.5}},
      {{"--snapshot-delay", "0", "--snapshot", "a.png"}, Snapshot{"a.png", 0}},  // before counts too
      {{"--snapshot", "a.png", "--snapshot", "b.png"}, Snapshot{"a.png", 8}},
      {{"--snapshot", "--snapshot-delay", "--snapshot-delay", "1"}, Snapshot{"--snapshot-delay", 8}},
      {{"--snapshot", "a.png", "--snapshot-delay", "1", "--snapshot-delay", "3"}, Snapshot{"a.png", 1}},
      {{"--snapshot", "a.png", "--snapshot-delay"}, Snapshot{"a.png", 8}},
      {{"-platform", "offscreen", "--snapshot=a.png"}, std::nullopt},  // exact words only
  };
  for (const auto& c : cases) {
    // Parsing passes over the first entry, so without this one a row would lose its own first
    // word.
    QStringList arguments{"VelmoraBar"};
    arguments += c.arguments;
    EXPECT_EQ(LaunchOptions::parse(arguments).snapshot, c.snapshot) << arguments.join(' ').toStdString();
  }
}

TEST(LaunchOptions, ProgramPathIsNeverAnOption) {
  EXPECT_EQ(LaunchOptions::parse({"--snapshot", "x.png"}).snapshot, std::nullopt);
  EXPECT_EQ(LaunchOptions::parse({"VelmoraBar", "--destination", "usage"}).destination, "usage");
  EXPECT_EQ(LaunchOptions::parse({"VelmoraBar", "--destination"}).destination, std::nullopt);
}

TEST(LaunchOptions, CannedAnswersFolder) {
  EXPECT_EQ(LaunchOptions::parse({"VelmoraBar", "--api-fixtures", "/tmp/answers", "--api-fixtures", "x"}).apiFixtures,
            "/tmp/answers");
  EXPECT_EQ(LaunchOptions::parse({"VelmoraBar", "--show-window", "--api-fixtures"}).apiFixtures, std::nullopt);
}

TEST(LaunchOptions, WindowAndPageOptions) {
  const struct {
    QStringList arguments;
    bool showWindow;
    std::optional<QString> openPage;
    // Defaulted so that rows without a question can leave it out.
    std::optional<QString> ask = std::nullopt;
  } cases[] = {
      {{}, false, std::nullopt},
      {{"--show-window"}, true, std::nullopt},
      {{"--open-page", "notes/today", "--show-window"}, true, "notes/today"},
      {{"--open-page", "--show-window"}, true, "--show-window"},  // a value is taken as written
      {{"--snapshot", "--show-window"}, true, std::nullopt},
      {{"--ask", "What changed in R&D?", "--ask", "second"}, false, std::nullopt, "What changed in R&D?"},
      {{"--ask", "--show-window"}, true, std::nullopt, "--show-window"},
      {{"--show-window", "--ask"}, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    QStringList arguments{"VelmoraBar"};
    arguments += c.arguments;
    const LaunchOptions options = LaunchOptions::parse(arguments);
    // Names the row in a failure of any of the three checks below.
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(options.showWindow, c.showWindow);
    EXPECT_EQ(options.openPage, c.openPage);
    EXPECT_EQ(options.ask, c.ask);
  }
  EXPECT_FALSE(LaunchOptions::parse({"--show-window"}).showWindow);  // the program's own path
}

TEST(LaunchOptions, DelayIsAPlainNumberOfSecondsUpToADay) {
  // A negative, non-finite or malformed text gives 8, while a finite number above 86400 is cut to
  // it. So "1e999", too large for a double, gives 8, but "1e300" gives 86400.
  const struct {
    const char* text;
    double seconds;
  } cases[] = {
      {"2.5", 2.5}, {"0", 0},          {"+3", 3},         {"1e1", 10},       {".5", 0.5},
      {"5.", 5},    {"-0", 0},         {"-1", 8},         {"-1e-9", 8},      {"inf", 8},
      {"nan", 8},   {"1e999", 8},      {"word", 8},       {"", 8},           {" 2", 8},
      {"2 ", 8},    {"2s", 8},         {"0x10", 8},       {"+-1", 8},        {"++1", 8},
      {"86400", 86400}, {"86401", 86400}, {"1e300", 86400},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(snapshotDelay(QString::fromLatin1(c.text)), c.seconds) << '"' << c.text << '"';
  // No delay given counts the same as an unreadable one.
  EXPECT_DOUBLE_EQ(snapshotDelay(std::nullopt), 8);
}

}  // namespace
}  // namespace velmora::bar
