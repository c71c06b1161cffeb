/*
 * Pins how text printed by the command-line program is read back: the result line of standard
 * output, the one line of standard error to show, the class of that text, and the sign-in prompt.
 * The parsers are called directly on literal strings, so no process is started. The larger tests
 * are tables whose rows pair an input with its answer, and a failed check prints the row's name or
 * text.
 */
#include "kit/cli/cli_output.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"
#include "kit/cli/decode_result.hpp"
#include "kit/cli/login_prompt.hpp"

namespace velmora::kit::cli {
namespace {

struct LastLineCase {
  const char* name;
  QByteArray output;
  std::optional<QByteArray> line;  // none: Empty
};

TEST(CLIOutputLastJSONLine, FindsTheLastLineBeginningWithABrace) {
  // Blank lines after the result are passed over and the chosen line comes back trimmed. The bytes
  // e2 80 a8 are U+2028 in UTF-8, which ends a line here just as a newline does. The opening brace
  // is the whole test at this stage, so "{oops" is returned as it stands and is left for
  // decodeResult to reject.
  const LastLineCase cases[] = {
      {"progress then result and a blank line", "scanning…\n{\"a\":1}\n\n", "{\"a\":1}"},
      {"two JSON lines", "{\"a\":1}\n{\"b\":2}\n", "{\"b\":2}"},
      {"indented with spaces and a tab", "  \t{\"a\":1}\t \n", "{\"a\":1}"},
      {"ended by CR LF", "{\"a\":1}\r\n", "{\"a\":1}"},
      {"not UTF-8 in a progress line", "bad \xff\xfe bytes\n{\"a\":1}\n", "{\"a\":1}"},
      {"split at a line separator", "x\xe2\x80\xa8{\"a\":1}", "{\"a\":1}"},
      {"invalid JSON is still the line", "{\"a\":1}\n{oops\n", "{oops"},
      {"no brace", "done\nall good\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto line = CLIOutput::lastJSONLine(c.output);
    if (c.line) {
      // Ends the test on a missing line, because dereferencing an expected that holds an error is
      // undefined.
      ASSERT_TRUE(line.has_value()) << c.name;
      EXPECT_EQ(*line, *c.line) << c.name;
    } else {
      EXPECT_EQ(line, std::unexpected(CLIOutputError::empty())) << c.name;
    }
  }
}

// The least demanding type decodeResult can be given: it takes an object with whatever keys and
// keeps none of them. A failure in the test below therefore comes from choosing or parsing the
// line, not from a field.
struct AnyObject {
  static constexpr const char* wireName = "AnyObject";
  static json::Decoded<AnyObject> fromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(json::DecodeFailure{});
    return AnyObject{};
  }
};

TEST(CLIOutputLastJSONLine, AnInvalidLastLineIsADecodingErrorEvenAfterAValidOne) {
  using Record = AnyObject;
  EXPECT_TRUE(CLIOutput::decodeResult<Record>("{\"a\":1}\n"));
  // The earlier valid line is no fallback: only "{oops" is tried, and its failure is a decoding
  // error. Output without a line that begins with a brace is reported as empty instead.
  EXPECT_EQ(CLIOutput::decodeResult<Record>("{\"a\":1}\n{oops\n").error(), CLIOutputError::decoding());
  EXPECT_EQ(CLIOutput::decodeResult<Record>("nothing\n").error(), CLIOutputError::empty());
}

TEST(CLIOutputFirstErrorLine, PicksTheLineToShow) {
  // A JSON line counts only when its "error" is a string, so {"other":1} and {"error":7} are
  // passed over and the plain line after them wins. The "error: " prefix is removed in lower case
  // only, which is why "Error: x" stays whole. A message made of a lone newline comes back as that
  // newline, not as an absent line.
  const struct {
    const char* standardError;
    std::optional<QString> shown;
  } cases[] = {
      {"{\"error\":\"first line\\nsecond line\"}\n", QStringLiteral("first line")},
      {"{\"other\":1}\n{\"error\":7}\nerror: the real one\n", QStringLiteral("the real one")},
      {"error: no token \xe2\x80\x94 run `velmora login`\n",
       QString::fromUtf8("no token \xe2\x80\x94 run `velmora login`")},
      {"Error: x\n", QStringLiteral("Error: x")},
      {"warning: something\nerror: later\n", QStringLiteral("warning: something")},
      {"\n  \n\t\n", std::nullopt},
      {"{not json\n", std::nullopt},
      {"{\"error\":\"\\n\"}\n", QStringLiteral("\n")},
      {"   error: padded   \n", QStringLiteral("padded")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLIOutput::firstErrorLine(QString::fromUtf8(c.standardError)), c.shown) << c.standardError;
  }
}

TEST(CLIOutputFirstErrorLine, ScrubsTokensTheProgramEchoed) {
  const auto line = CLIOutput::firstErrorLine(QStringLiteral("error: refused Bearer abcdefgh12345678\n"));
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->contains(u"abcdefgh12345678"));
  // The words around the token survive, so the reader still learns what was refused.
  EXPECT_TRUE(line->startsWith(u"refused Bearer "));
}

TEST(CLIOutputClassifiers, RecogniseThePhrasesInAnyCase) {
  EXPECT_TRUE(CLIOutput::isNotLoggedIn(QStringLiteral("NOT LOGGED IN")));
  EXPECT_TRUE(CLIOutput::isNotLoggedIn(QString::fromUtf8("no token \xe2\x80\x94 run `velmora login`")));
  EXPECT_FALSE(CLIOutput::isNotLoggedIn(QStringLiteral("logged out")));
  EXPECT_TRUE(CLIOutput::isUnsupported(QStringLiteral("error: unexpected argument '--session' found")));
  EXPECT_TRUE(CLIOutput::isUnsupported(QStringLiteral("Unrecognized subcommand 'x'")));
  EXPECT_TRUE(CLIOutput::isUnsupported(QStringLiteral("unknown argument --x")));
  // Keeps the two classes apart: a missing sign-in must not pass for a command the program does
  // not know.
  EXPECT_FALSE(CLIOutput::isUnsupported(QStringLiteral("not logged in")));
}

TEST(CLIOutputOptInHint, NamesTheRemedyOnlyForTheOptInFile) {
  const QString newer = QStringLiteral("Written by a newer velmora. Update Velmora, then Sync Now.");
  const QString older = QStringLiteral(
      "The velmora CLI this app ran is older than your opt-in file. Update Velmora (it bundles a current CLI), then "
      "Sync Now.");
  // A hint needs both the opt-in file and the request to upgrade: the first row lacks the file and
  // the last lacks the request. Between the two hints, "written by a newer velmora" makes the
  // difference.
  const struct {
    const char* text;
    std::optional<QString> hint;
  } cases[] = {
      {"please upgrade the CLI", std::nullopt},
      {"opt-in file written by a newer velmora; upgrade the CLI", newer},
      {"the opt-in file needs you to Upgrade the CLI", older},
      {"opt-in file version 9 is not a format this program reads", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CLIOutput::optInHint(QString::fromUtf8(c.text)), c.hint) << c.text;
}

TEST(LoginPromptParse, ReadsThePromptLineOnly) {
  const auto prompt =
      LoginPrompt::parse(QStringLiteral(" {\"user_code\":\"AB-12\",\"verification_uri\":\"https://x.test/device\"}\n"));
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->userCode, u"AB-12");
  // The complete address is optional. Without it openURL falls back to the plain one, and with it,
  // as in the second prompt, the complete one is preferred. The unknown key "extra" does no harm.
  EXPECT_EQ(prompt->verificationUriComplete, std::nullopt);
  EXPECT_EQ(prompt->openURL(), QUrl(QStringLiteral("https://x.test/device")));

  const auto complete = LoginPrompt::parse(QStringLiteral(
      "{\"user_code\":\"A\",\"verification_uri\":\"https://x.test/d\",\"verification_uri_complete\":\"https://x.test/"
      "d?c=A\",\"extra\":1}"));
  ASSERT_TRUE(complete);
  EXPECT_EQ(complete->openURL(), QUrl(QStringLiteral("https://x.test/d?c=A")));

  // Three ways to be no prompt: ordinary text, an object without its user code, and JSON that is
  // cut short.
  EXPECT_FALSE(LoginPrompt::parse(QStringLiteral("Open https://x.test/device and enter AB-12")));
  EXPECT_FALSE(LoginPrompt::parse(QStringLiteral("{\"verification_uri\":\"https://x.test/device\"}")));
  EXPECT_FALSE(LoginPrompt::parse(QStringLiteral("{\"user_code\":")));
}

TEST(LoginPromptParse, AnAddressThatIsNotAURLOpensNothing) {
  // Built by hand instead of through parse, which shows that openURL itself checks the address.
  LoginPrompt prompt{QStringLiteral("A"), QStringLiteral("http://exa mple.test/%zz"), std::nullopt};
  EXPECT_EQ(prompt.openURL(), std::nullopt);
}

TEST(LoginPromptParse, OpensOnlyHttpsOrHttpToALocalHost) {
  struct Case {
    const char* address;
    bool opens;
  };
  // Plain http passes only for the three loopback spellings, with or without a port. The scheme is
  // compared without regard to case, and a local host does not admit ftp or the program's own
  // scheme.
  const Case cases[] = {
      {"https://x.test/device", true},     {"HTTPS://x.test/device", true},
      {"http://localhost:8080/d", true},   {"http://127.0.0.1/d", true},
      {"http://[::1]:3000/d", true},       {"http://x.test/device", false},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
      {"ftp://localhost/d", false},        {"velmora://localhost/d", false},
  };
  for (const auto& c : cases) {
    LoginPrompt prompt{QStringLiteral("A"), QString::fromUtf8(c.address), std::nullopt};
    EXPECT_EQ(prompt.openURL().has_value(), c.opens) << c.address;
  }
  // A complete address that is refused is not replaced by the acceptable plain one: nothing opens.
  LoginPrompt mixed{QStringLiteral("A"), QStringLiteral("https://x.test/d"), QStringLiteral("http://x.test/d?c=A")};
  EXPECT_EQ(mixed.openURL(), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::cli
