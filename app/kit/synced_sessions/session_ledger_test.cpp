/*
 * Checks ledger keys, how recording a report merges into earlier entries, and the file's round
 * trip, damage handling and permission failures. Tests build reports from small session factories,
 * record them and compare the resulting entries. The file tests each get a fresh temporary folder
 * and one ledger path in it. Two of them fork a child that gives up root, because permission bits
 * do not hold root back, and the child reports through its exit code.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/synced_sessions/session_ledger.hpp"
#include "kit/synced_sessions/testing/iso_time.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::kit::sessions {
namespace {

// The agent is fixed, so a key reads "claude_code/" plus the id unless a test changes the agent
// afterwards. No source id or note is set, which leaves an entry recorded from it with nothing but
// a date.
cli::SyncedSession session(const char* id, const char* status, std::optional<QString> workspace = std::nullopt) {
  cli::SyncedSession s;
  s.agent = u"claude_code"_qs;
  s.sessionId = QString::fromLatin1(id);
  s.status = QString::fromLatin1(status);
  s.workspace = std::move(workspace);
  return s;
}

cli::SyncReport report(std::vector<cli::SyncedSession> sessions, bool dryRun = false) {
  cli::SyncReport r;
  r.dryRun = dryRun;
  r.sessions = std::move(sessions);
  return r;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT_TRUE returns from this helper alone; the calling test carries on after a failed open.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A file that cannot be opened and an empty file both give empty bytes, so comparisons need
// non-empty expected content to tell them apart.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The exact text "default" counts as no workspace. "Default" and a workspace that is present but
// empty both add an "@" part, giving "claude_code/s1@Default" and "claude_code/s1@".
TEST(SessionLedger, Keys) {
  EXPECT_EQ(SessionLedger::key(session("s1", "uploaded")), u"claude_code/s1");
  EXPECT_EQ(SessionLedger::key(session("s1", "uploaded", u"default"_qs)), u"claude_code/s1");
  EXPECT_EQ(SessionLedger::key(session("s1", "uploaded", u"Default"_qs)), u"claude_code/s1@Default");
  EXPECT_EQ(SessionLedger::key(session("s1", "uploaded", u""_qs)), u"claude_code/s1@");
  EXPECT_EQ(SessionLedger::key(session("s1", "uploaded", u"team"_qs)), u"claude_code/s1@team");
}

TEST(SessionLedger, RecordsUploadedAndUnchangedSessionsOfRealRuns) {
  SessionLedger ledger;
  cli::SyncedSession uploaded = session("a", "uploaded");
  uploaded.id = u"src-a"_qs;
  uploaded.note = cli::SyncedSession::Note{.slug = u"note-a"_qs, .project = {}, .status = {}, .url = u"https://n/a"_qs, .error = {}};
  // The second argument marks a dry run, which must leave the ledger untouched even for an
  // uploaded session.
  ledger.record(report({uploaded}, true), isoTime("2026-01-01T00:00:00Z"));
  EXPECT_TRUE(ledger.entries().empty());

  // Of the three statuses only "uploaded" earns an entry here; the skipped and failed sessions
  // leave none.
  ledger.record(report({uploaded, session("b", "skipped"), session("c", "failed")}), isoTime("2026-01-01T00:00:00Z"));
  EXPECT_EQ(ledger.entries().size(), 1u);
  EXPECT_EQ(ledger.entry(uploaded),
            (SessionLedger::Entry{isoTime("2026-01-01T00:00:00Z"), u"src-a"_qs, u"note-a"_qs, u"https://n/a"_qs}));

  cli::SyncedSession unchanged = session("a", "unchanged");  // no id, no note
  // The date moves on to 2 January while the source id, slug and address survive, since the new
  // report has no values to put in their place.
  ledger.record(report({unchanged}), isoTime("2026-01-02T00:00:00Z"));
  EXPECT_EQ(ledger.entry(unchanged),
            (SessionLedger::Entry{isoTime("2026-01-02T00:00:00Z"), u"src-a"_qs, u"note-a"_qs, u"https://n/a"_qs}));

  cli::SyncedSession urlOnly = session("a", "uploaded");
  urlOnly.note = cli::SyncedSession::Note{.slug = {}, .project = {}, .status = {}, .url = u"https://n/a2"_qs, .error = {}};
  // Merging works member by member, not note by note: this note has an address but no slug, so the
  // address is replaced and the old slug stays.
  ledger.record(report({urlOnly}), isoTime("2026-01-03T00:00:00Z"));
  EXPECT_EQ(ledger.entry(urlOnly)->noteSlug, u"note-a"_qs);
  EXPECT_EQ(ledger.entry(urlOnly)->noteURL, u"https://n/a2"_qs);
}

TEST(SessionLedger, TheLaterOfTwoSessionsWithOneKeyWins) {
  // The workspace "default" and no workspace give the same key, "claude_code/a", so both sessions
  // land in one entry. The second adds its slug, and the id "one" from the first is kept because
  // the second has none.
  cli::SyncedSession first = session("a", "uploaded", u"default"_qs);
  first.id = u"one"_qs;
  cli::SyncedSession second = session("a", "unchanged");
  second.note = cli::SyncedSession::Note{.slug = u"s"_qs, .project = {}, .status = {}, .url = {}, .error = {}};
  SessionLedger ledger;
  ledger.record(report({first, second}), isoTime("2026-01-01T00:00:00Z"));
  ASSERT_EQ(ledger.entries().size(), 1u);
  EXPECT_EQ(ledger.entry(second), (SessionLedger::Entry{isoTime("2026-01-01T00:00:00Z"), u"one"_qs, u"s"_qs, std::nullopt}));
}

// Gives each file test its own folder, removed with the fixture, so copies kept aside by one test
// cannot be counted in another.
class SessionLedgerFile : public ::testing::Test {
 protected:
  QStringList badCopies() const {
    // The pattern needs the ".bad-" part, so the ledger file itself is not matched.
    return QDir(dir_.path()).entryList({u"sessions-ledger.json.bad-*"_qs}, QDir::Files);
  }
  // Must be declared before the path, whose initializer uses it; members are initialized in
  // declaration order.
  QTemporaryDir dir_;
  QString path_ = dir_.filePath(u"sessions-ledger.json"_qs);
};

TEST_F(SessionLedgerFile, SavesGoldenBytesAndReloadsWholeSeconds) {
  SessionLedger ledger;
  cli::SyncedSession a = session("abc", "uploaded");
  a.id = u"s1"_qs;
  a.note = cli::SyncedSession::Note{.slug = u"a"_qs, .project = {}, .status = {}, .url = u"https://x/n/a"_qs, .error = {}};
  cli::SyncedSession b = session("x", "unchanged", u"team"_qs);
  b.agent = u"codex"_qs;
  // Recorded as b then a, yet the bytes must come out by key, with "claude_code/abc" ahead of
  // "codex/x@team". The time 07:16:55.789 at +01:00 must become 06:16:55Z, without the
  // milliseconds.
  ledger.record(report({b, a}), isoTime("2026-12-15T07:16:55.789+01:00"));
  ASSERT_TRUE(ledger.save(path_));
  EXPECT_EQ(readFile(path_),
            R"({"entries":{"claude_code\/abc":{"noteSlug":"a","noteURL":"https:\/\/x\/n\/a","sourceId":"s1",)"
            R"("syncedAt":"2026-12-15T06:16:55Z"},"codex\/x@team":{"syncedAt":"2026-12-15T06:16:55Z"}}})");

  const SessionLedger reloaded = SessionLedger::load(path_);
  EXPECT_EQ(reloaded.entries().size(), 2u);
  EXPECT_EQ(reloaded.entry(a)->syncedAt, isoTime("2026-12-15T06:16:55Z"));
  EXPECT_EQ(reloaded.entry(a)->noteURL, u"https://x/n/a"_qs);
  EXPECT_TRUE(badCopies().isEmpty());
}

TEST_F(SessionLedgerFile, ReadsEntriesOneByOne) {
  // Each case lists the keys that survive loading and whether a copy must be kept aside. Losing
  // one entry is enough for a copy; unknown members and nulls lose nothing.
  const struct {
    const char* name;
    const char* file;
    std::vector<const char*> keys;
    bool keptAside;
  } cases[] = {
      {"no entries member", "{}", {}, true},
      {"not JSON", "{\"entries\":", {}, true},
      {"entries not an object", R"({"entries":[]})", {}, true},
      {"an entry without syncedAt",
       R"({"entries":{"a/1":{"sourceId":"x"},"a/2":{"syncedAt":"2026-01-01T00:00:00Z"}}})", {"a/2"}, true},
      {"a fractional syncedAt",
       R"({"entries":{"a/1":{"syncedAt":"2026-01-01T00:00:00.5Z"},"a/2":{"syncedAt":"2026-01-01T00:00:00Z"}}})", {"a/2"}, true},
      {"a wrongly typed member", R"({"entries":{"a/1":{"syncedAt":"2026-01-01T00:00:00Z","noteURL":7}}})", {}, true},
      {"a date without a zone", R"({"entries":{"a/1":{"syncedAt":"2026-01-01T00:00:00"}}})", {}, true},
      {"plain solidus, nulls, an offset and unknown keys",
       R"({"v":2,"entries":{"a/1":{"syncedAt":"2026-01-01T01:00:00+01:00","noteSlug":null,"extra":true}}})", {"a/1"}, false},
  };
  for (const auto& c : cases) {
    // Starts each case in an empty folder; otherwise copies from earlier cases would be counted
    // again.
    QDir(dir_.path()).removeRecursively();
    QDir().mkpath(dir_.path());
    writeFile(path_, c.file);
    const SessionLedger ledger = SessionLedger::load(path_);
    QStringList keys;
    for (const auto& [key, entry] : ledger.entries()) keys << key;
    QStringList expected;
    for (const char* key : c.keys) expected << QString::fromLatin1(key);
    EXPECT_EQ(keys, expected) << c.name;
    EXPECT_EQ(badCopies().size(), c.keptAside ? 1 : 0) << c.name;
    if (c.keptAside) {
      // The copy must hold the damaged file's exact bytes, as the next save would replace the
      // original.
      EXPECT_EQ(readFile(dir_.filePath(badCopies().value(0))), c.file) << c.name;
    }
  }
  // Relies on the last case's file still being in place. Its 01:00 at +01:00 is midnight UTC, and
  // the null slug reads as absent.
  const auto plain = SessionLedger::load(path_).entries().at(u"a/1"_qs);
  EXPECT_EQ(plain, (SessionLedger::Entry{isoTime("2026-01-01T00:00:00Z"), std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(SessionLedgerFile, MissingFilesAndFifosGiveAnEmptyLedger) {
  EXPECT_TRUE(SessionLedger::load(path_).entries().empty());
  // An ordinary open of a FIFO for reading waits for a writer, so a load that did so would hang
  // here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
  EXPECT_TRUE(SessionLedger::load(path_).entries().empty());
  EXPECT_TRUE(badCopies().isEmpty());
}

// Builds an equal ledger on each call, so a test can save one and compare the reloaded file with
// another.
SessionLedger oneEntry() {
  SessionLedger ledger;
  ledger.record(report({session("a", "uploaded")}), isoTime("2026-01-01T00:00:00Z"));
  return ledger;
}

TEST_F(SessionLedgerFile, SavesIntoAMissingFolder) {
  const QString nested = dir_.filePath(u"data/Velmora/sessions-ledger.json"_qs);
  // Neither "data" nor "Velmora" exists yet, so saving has to create both folders.
  ASSERT_TRUE(oneEntry().save(nested));
  EXPECT_EQ(SessionLedger::load(nested), oneEntry());
}

TEST_F(SessionLedgerFile, ASymlinkedTargetStaysASymlink) {
  const QString real = dir_.filePath(u"elsewhere.json"_qs);
  writeFile(real, "{}");
  ASSERT_TRUE(QFile::link(real, path_));
  // An atomic write that renamed its temporary file onto this path would replace the link with a
  // regular file and leave the real target at "{}".
  ASSERT_TRUE(oneEntry().save(path_));
  EXPECT_TRUE(QFileInfo(path_).isSymLink());
  EXPECT_EQ(SessionLedger::load(real), oneEntry());
}

// Root writes anywhere, so the unwritable folder is tried as an unprivileged user.
TEST_F(SessionLedgerFile, AnUnwritableFolderReportsAndKeepsTheOldFile) {
  const QString folder = dir_.filePath(u"locked"_qs);
  const QString path = folder + u"/sessions-ledger.json"_qs;
  QDir().mkpath(folder);
  // The file is made writable for everyone and only its folder is locked, so a save that fell back
  // to writing in place would succeed and be caught.
  writeFile(path, "old");
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  ::chmod(QFile::encodeName(path).constData(), 0666);
  // The child leaves through _exit, which skips destructors; a normal return would run the rest of
  // the tests twice and let the child delete the shared temporary folder.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
    ::_exit(oneEntry().save(path) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_TRUE(WIFEXITED(status));
  // 1 means the save reported an error. 0 would be a save that went through and 3 a child that
  // could not give up root, so neither passes as the expected failure.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(path), "old");
  // Hidden files are listed too, so a leftover temporary file would show up.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"sessions-ledger.json"_qs});
}

// Root reads anything, so the unreadable file is met as an unprivileged user.
TEST_F(SessionLedgerFile, AFileThatCannotBeReadIsReportedAndNeverSavedOver) {
  const QByteArray precious = R"({"entries":{"a/1":{"syncedAt":"2026-01-01T00:00:00Z"}}})";
  // Everyone may write in the folder while the file has no read permission. Replacing the file
  // would therefore be possible, and the ledger's own refusal is what has to stop it.
  writeFile(path_, precious);
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
  ::chmod(QFile::encodeName(path_).constData(), 0200);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
    SessionLedger ledger = SessionLedger::load(path_);
    // Exit codes name the step that failed: 4 for a load that hid the failure or returned entries,
    // 5 for a save that went through, 6 for an unrelated path that could not be written.
    if (!ledger.readFailure() || !ledger.entries().empty()) ::_exit(4);
    // Adding an entry must not clear the remembered failure, or the save below would replace the
    // file with this single entry.
    ledger.record(report({session("b", "uploaded")}), isoTime("2026-02-01T00:00:00Z"));
    if (ledger.save(path_)) ::_exit(5);
    ::_exit(oneEntry().save(dir_.filePath(u"other.json"_qs)) ? 0 : 6);  // another file is written as usual
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(QFile::encodeName(path_).constData(), 0600);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(path_), precious);
  // Being unreadable is not the same as being damaged, so no copy is expected.
  EXPECT_TRUE(badCopies().isEmpty());
}

TEST(SessionLedger, LivesInTheAppDataFolder) {
  QTemporaryDir data;
  // Makes the expected path independent of the user's home; it takes effect because the default
  // path is worked out when asked for.
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  EXPECT_EQ(SessionLedger::defaultPath(), data.path() + u"/Velmora/sessions-ledger.json"_qs);
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velmora::kit::sessions
