// `logs show` of the real program on the project's copies of real transcripts, run and
// read the way the sessions page does.
#include "kit/api/testing/printers.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/cli_records/session_show.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace velmora::kit::sessions {
namespace {

const QString kShowTranscripts = QStringLiteral(VELMORA_TEST_FIXTURES "/transcripts/");
// Names both the session's file and the folder beside it that holds its subagents.
const QString kClaudeId = QStringLiteral("06381696-0074-49f8-863e-6ad4fac507f9");

// Copies the file unchanged and returns the target for use as an argument. QFile::copy does not
// overwrite, so placing a second file at the same path fails the test.
QString place(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).path());
  EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
  return to;
}

// Needs neither a service nor a token: show() runs the program on one file and decodes what it
// prints. The home is new for each test and has no repository allowed in it.
class LogsShowThroughTheRunner : public ::testing::Test {
 protected:
  // The executable is a parameter so that a test can put a script with fixed output in place of
  // the real program.
  cli::CLIOutputResult<SessionShow> show(const QString& executable, const QString& file) {
    const cli::Environment environment{{u"HOME"_qs, home_.path()}, {u"PATH"_qs, u"/usr/bin:/bin"_qs},
                                  {u"VELMORA_NO_KEYCHAIN"_qs, u"1"_qs}};
    auto result = QCoro::waitFor(cli::CLIRunner::run(executable, SessionShow::arguments(file), environment,
                                                std::make_shared<cli::CLIProcess>()));
    EXPECT_TRUE(result);
    // Hands the caller an error instead of reading a missing result; the ASSERT_TRUE on the return
    // value then ends the test.
    if (!result) return std::unexpected(cli::CLIOutputError::empty());
    EXPECT_EQ(result->status, 0) << result->standardError.toStdString();
    return cli::CLIOutput::sessionShow(result->standardOutput);
  }

  // The record as parsed by the program, and the one the app decodes from the repaired body.
  static void expectBodyMatchesRecord(const SessionShow& shown) {
    ASSERT_TRUE(shown.record);
    ASSERT_TRUE(shown.body);
    // The body is JSON text inside JSON, and its escapes are repaired before decoding. The outcome
    // must equal the record the program parsed itself.
    EXPECT_EQ(SessionRecord::decode(SessionShow::repairEscapes(*shown.body).toUtf8()), shown.record);
    // Dropping the record from a copy forces displayRecord() to fall back on the body, so both
    // ways to a record are compared.
    SessionShow bodyOnly = shown;
    bodyOnly.record.reset();
    EXPECT_EQ(bodyOnly.displayRecord(), shown.record);
  }

  QTemporaryDir home_;
  QString project_ = home_.filePath(u".claude/projects/-work-app"_qs);
};

TEST_F(LogsShowThroughTheRunner, ClaudeCodeSessionWithItsSubagent) {
  // The subagent's file goes into a folder named after the session id, next to the session's own
  // file; that is how the two are tied together here.
  const QString session = place(kShowTranscripts + u"claude-code-2.0.29-session.jsonl"_qs, project_ + u'/' + kClaudeId + u".jsonl"_qs);
  place(QStringLiteral(VELMORA_KIT_SOURCE_DIR "/synced_sessions/testdata/agent-862cae62.jsonl"),
        project_ + u'/' + kClaudeId + u"/subagents/agent-862cae62.jsonl"_qs);

  const auto shown = show(QStringLiteral(VELMORA_BIN), session);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->file, session);
  // Nothing was opted in within this home, yet the session can still be shown.
  EXPECT_FALSE(shown->optedIn);
  expectBodyMatchesRecord(*shown);

  const auto subagents = SessionRecord::Subagent::all(shown->record->turns);
  ASSERT_EQ(subagents.size(), 1u);
  EXPECT_EQ(subagents[0].id, u"862cae62");
  // Only the start of the header is compared, so further parts may follow the token count.
  EXPECT_TRUE(subagents[0].header().startsWith(subagents[0].name + u" · claude-haiku-4-5-20251001 · 42s · 1,280 tokens"_qs))
      << subagents[0].header().toStdString();
  // The lone backslashes of the path reached the record through the body's repair.
  EXPECT_TRUE(subagents[0].finalAnswer().value_or(QString()).startsWith(u"The steps are ordered in C:\\Users\\"_qs));
  // The main model is the first one listed, or none when the list is empty.
  EXPECT_EQ(shown->record->mainModel(), shown->record->models.empty() ? std::nullopt : std::optional(shown->record->models[0]));
}

TEST_F(LogsShowThroughTheRunner, CodexRollout) {
  // Another rollout is covered by adding its file name to this list.
  for (const char* name : {"codex-0.40.0-rollout.jsonl"}) {
    const QString file = place(kShowTranscripts + QString::fromLatin1(name),
                               home_.filePath(u".codex/sessions/2025/09/25/"_qs) + QString::fromLatin1(name));
    const auto shown = show(QStringLiteral(VELMORA_BIN), file);
    ASSERT_TRUE(shown) << name;
    expectBodyMatchesRecord(*shown);
  }
}

TEST_F(LogsShowThroughTheRunner, ANullRecordIsReadFromTheRepairedBody) {
  const QString program = home_.filePath(u"fake-velmora"_qs);
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(R"SH(#!/bin/sh
printf '%s\n' '{"file":"/x.jsonl","opted_in":true,"redacted":2,"record":null,"body":"{\"agent\":\"claude_code\",\"turns\":[{\"role\":\"user\",\"text\":\"open C:\\Users\\x\"}]}"}'
)SH");
  // Closing writes the script out before it is run; some systems also refuse to execute a file
  // that is still open for writing.
  script.close();
  script.setPermissions(script.permissions() | QFile::ExeOwner);

  const auto shown = show(program, u"/x.jsonl"_qs);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->record);
  EXPECT_EQ(shown->redacted, 2);
  // With a null record the body is the only source, and the path must come back with its single
  // backslashes.
  const auto record = shown->displayRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->agent, u"claude_code");
  EXPECT_EQ(record->turns.at(0).text, u"open C:\\Users\\x"_qs);
}

}  // namespace
}  // namespace velmora::kit::sessions
