// The command line as a user meets it: argv in, streams and exit status out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/run_binary.hpp"

namespace velmora {
namespace {

using testing::RunOptions;
using testing::run_velmora;

// One command line and what it must produce. The expected strings are searched for inside a
// stream, while a null pointer demands that the stream be empty, so a case that should print to
// both has to name both.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  int status;
  const char* out_contains;  // nullptr: standard output must be empty
  const char* err_contains;  // nullptr: standard error must be empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the case name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// emplace leaves an existing key alone, so a case can override these defaults with its own value.
// The missing home and the disabled keychain keep a developer's own settings and tokens out of the
// run.
std::map<std::string, std::string> base_env(std::map<std::string, std::string> extra) {
  extra.emplace("VELMORA_NO_KEYCHAIN", "1");
  extra.emplace("HOME", "/nonexistent");
  extra.emplace("PATH", "/usr/bin:/bin");
  return extra;
}

class CommandLine : public ::testing::TestWithParam<Case> {};

// Checks the status and both streams for each case, so an error printed to the wrong stream fails
// even when its text is right.
TEST_P(CommandLine, ExitsWithExpectedStreams) {
  const Case& c = GetParam();
  const auto result = run_velmora(c.args, RunOptions{.env = base_env(c.env)});
  EXPECT_EQ(result.status, c.status) << result.err;
  if (c.out_contains)
    EXPECT_NE(result.out.find(c.out_contains), std::string::npos) << result.out;
  else
    EXPECT_EQ(result.out, "");
  if (c.err_contains)
    EXPECT_NE(result.err.find(c.err_contains), std::string::npos) << result.err;
  else
    EXPECT_EQ(result.err, "");
}

// Setting this variable alone changes what a bare command does: velmora and velmora logs then
// report a missing subcommand instead of printing their help. The two cases that use it stop at
// argument parsing, so nothing has to listen at the address.
const std::map<std::string, std::string> kApiEnv{{"VELMORA_API_URL", "http://127.0.0.1:9"}};

// Help asked for goes to standard output with status 0, while help shown for a missing command
// goes to standard error with status 2. LargestWholeNumber passes 4294967295, the top of 32 bits,
// and expects the complaint to be about --bogus, which shows the number was accepted; one more is
// refused. CountBeyond64Bits uses 2 to the 64th, one past the largest 64-bit value. Names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Case{"NoArgumentsPrintsHelpOnStderr", {}, {}, 2, nullptr, "Usage: velmora"},
        Case{"NoArgumentsWithApiUrlVariableIsMissingCommand", {}, kApiEnv, 2, nullptr, "requires a subcommand"},
        Case{"JsonAloneIsMissingCommand", {"--json"}, {}, 2, nullptr, "requires a subcommand"},
        Case{"HelpOnStdout", {"--help"}, {}, 0, "Ask, search and write your team's brain from the terminal", nullptr},
        Case{"HelpSubcommand", {"help", "logs", "sync"}, {}, 0, "--max-sessions <N>", nullptr},
        Case{"Version", {"--version"}, {}, 0, "velmora 0.1.7\n", nullptr},
        Case{"UnknownOptionIsPlainTextEvenWithJson", {"--json", "--bogus"}, {}, 2, nullptr,
             "error: unexpected argument '--bogus'"},
        Case{"UnknownCommand", {"frobnicate"}, {}, 2, nullptr, "error: unrecognized subcommand 'frobnicate'"},
        Case{"UnknownLogsSubcommand", {"logs", "frob"}, {}, 2, nullptr, "unrecognized subcommand"},
        Case{"StrayArgument", {"page", "a", "b"}, {}, 2, nullptr, "unexpected argument 'b'"},
        Case{"LogsAlonePrintsItsHelp", {"logs"}, {}, 2, nullptr, "Usage: velmora logs"},
        Case{"LogsAloneWithApiUrlVariable", {"logs"}, kApiEnv, 2, nullptr, "requires a subcommand"},
        Case{"AppsAlonePrintsItsHelp", {"apps"}, {}, 2, nullptr, "Usage: velmora apps"},
        Case{"LargestWholeNumber", {"search", "--limit", "4294967295", "--bogus"}, {}, 2, nullptr,
             "unexpected argument '--bogus'"},
        Case{"WholeNumberTooLarge", {"search", "--limit", "4294967296", "x"}, {}, 2, nullptr, "4294967296"},
        Case{"NegativeWholeNumber", {"search", "--limit", "-1", "x"}, {}, 2, nullptr, "error: "},
        Case{"HexWholeNumber", {"search", "--limit", "0x10", "x"}, {}, 2, nullptr, "invalid digit"},
        Case{"SignedWholeNumber", {"search", "--limit=+1", "x"}, {}, 2, nullptr, "invalid digit"},
        Case{"CountBeyond64Bits", {"logs", "sync", "--max-sessions", "18446744073709551616"}, {}, 2, nullptr,
             "18446744073709551616"},
        Case{"FractionalCount", {"logs", "sync", "--max-sessions", "2.5"}, {}, 2, nullptr, "invalid digit"},
        Case{"DetailIsCaseSensitive", {"logs", "allow", "--detail", "Full"}, {}, 2, nullptr, "possible values"},
        Case{"DetailNeedsAValue", {"logs", "allow", "--detail"}, {}, 2, nullptr, "a value is required"},
        Case{"EmptyPathRefused", {"logs", "show", ""}, {}, 2, nullptr, "a value is required"},
        Case{"EmptyDirRefused", {"logs", "sync", "--claude-dir", ""}, {}, 2, nullptr, "a value is required"},
        Case{"MissingSlug", {"page"}, {}, 2, nullptr, "<SLUG>"},
        Case{"MissingSubject", {"apps", "export", "a"}, {}, 2, nullptr, "<SUBJECT>"},
        Case{"MissingWorkspaceOfLogsWorkspace", {"logs", "workspace", "/repo"}, {}, 2, nullptr, "<WORKSPACE>"},
        Case{"AskNeedsAQuestion", {"ask"}, {}, 2, nullptr, "<QUESTION>"},
        Case{"ProjectsConflictsWithCursor", {"sources", "--projects", "--cursor", "c"}, {}, 2, nullptr,
             "cannot be used with"},
        Case{"MaxBytesZeroRefused", {"import", "markdown", "d", "--max-bytes", "0"}, {}, 2, nullptr, "1..=1048576"},
        Case{"VersionOnlyOnRoot", {"logs", "--version"}, {}, 2, nullptr, "unexpected argument '--version'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineErrors, HandlerFailureInJsonModeIsOneJsonLine) {
  // These arguments are valid, so the failure comes from the command itself and not from parsing.
  // Parsing errors stay plain text even with --json, as a case above shows.
  const auto result = run_velmora({"--json", "page", "x"}, RunOptions{.env = base_env({})});
  EXPECT_EQ(result.out, "");
  // Must stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(result.err.back(), '\n');
  // The first newline is also the last character, so the error is exactly one line.
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1);
  const auto error = nlohmann::json::parse(result.err);
  ASSERT_TRUE(error.is_object());
  // A single member keeps the shape fixed for scripts: an object with error and nothing beside it.
  EXPECT_EQ(error.size(), 1u);
  EXPECT_TRUE(error.at("error").is_string());
  EXPECT_NE(result.status, 0);
}

TEST(CommandLineErrors, JsonFlagAfterTheSubcommandIsTheSame) {
  const auto before = run_velmora({"--json", "page", "x"}, RunOptions{.env = base_env({})});
  // Compares whole streams and not just the status, so the flag has to switch the error format
  // from either position.
  const auto after = run_velmora({"page", "x", "--json"}, RunOptions{.env = base_env({})});
  EXPECT_EQ(before.status, after.status);
  EXPECT_EQ(before.err, after.err);
  // The control run without the flag shows that the plain form is different, so the equality above
  // is not met by ignoring --json.
  const auto text = run_velmora({"page", "x"}, RunOptions{.env = base_env({})});
  EXPECT_TRUE(text.err.starts_with("error: ")) << text.err;
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Output that cannot be written must end in a failing status, or a script would take lost output
// for success.
TEST(ProcessHygiene, ClosedStandardOutputIsAFailure) {
  // The shell closes the program's standard output before it writes its help there.
  const auto result = testing::run_program("/bin/sh", {"-c", std::string(VELMORA_BIN) + " --help >&-"},
                                           testing::RunOptions{.env = {{"PATH", "/usr/bin:/bin"}}});
  EXPECT_NE(result.status, 0);
  // A shell reports a command killed by signal n as 128 + n, so a death by SIGPIPE, signal 13,
  // would show as 141. A smaller status means the program noticed the failed write and exited by
  // itself.
  EXPECT_LT(result.status, 128) << "killed by a signal instead of failing";
}

}  // namespace
}  // namespace velmora
