/*
 * Pins down how the bar builds and classifies the command lines that change the opt-in file, and
 * how their failures are worded. Each test feeds plain values to one function, with no process
 * started, and compares the whole argument list or message. A changed flag, order or wording
 * therefore shows up here.
 */
#include "kit/bar/opt_in_commands.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::bar {
namespace {

TEST(BarOptInCommands, OnlyTheCommandsThatRewriteTheOptInFileQueue) {
  struct Case {
    QStringList arguments;
    bool queued;
  };
  // The word "allow" alone must not count: it also appears as the end of a session path after
  // "sync", and after "--help", and both expect false. "default-workspace" counts even with no
  // further arguments.
  const Case cases[] = {
      {{"--json", "logs", "allow", "/r", "--workspace", "a"}, true},
      {{"--json", "logs", "deny", "/r"}, true},
      {{"--json", "logs", "workspace", "/r", "a"}, true},
      {{"--json", "logs", "default-workspace"}, true},
      {{"--json", "logs", "status"}, false},
      {{"--json", "logs", "sync", "--session", "/x/allow"}, false},
      {{"--json", "jobs", "agents"}, false},
      {{"--json", "login"}, false},
      {{"--json", "logs", "--help", "allow"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(changesOptInFile(c.arguments), c.queued) << c.arguments.join(u' ').toStdString();
}

TEST(BarOptInCommands, PinsTheRootOrAFolderInsideItAndRefusesAnythingElse) {
  cli::SyncedProject project;
  project.path = QStringLiteral("/src/app");
  cli::SyncedProject detailed = project;
  detailed.detail = QStringLiteral("summary");
  struct Case {
    // A reference, so the projects above must outlive the table; they are locals of the same test.
    const cli::SyncedProject& project;
    QString checkout;
    // An expected value lets one comparison cover both the argument list and the refusal text.
    std::expected<QStringList, QString> arguments;
  };
  // The project's own root uses "workspace", while a folder inside it uses "allow" and carries a
  // detail level: "full" when the project has none set, otherwise its own, here "summary".
  // "/src/app-old" begins with the same letters as "/src/app" but is not inside it, so a bare
  // prefix test would fail this case.
  const Case cases[] = {
      {project, "/src/app", QStringList{"--json", "logs", "workspace", "/src/app", "acme"}},
      {project, "/src/app/wt/feature",
       QStringList{"--json", "logs", "allow", "/src/app/wt/feature", "--workspace", "acme", "--detail", "full"}},
      {detailed, "/src/app/wt",
       QStringList{"--json", "logs", "allow", "/src/app/wt", "--workspace", "acme", "--detail", "summary"}},
      {project, "/src/app-old",
       std::unexpected(QStringLiteral("/src/app-old is above /src/app; pinning it would widen what syncs."))},
      {project, "/src", std::unexpected(QStringLiteral("/src is above /src/app; pinning it would widen what syncs."))},
  };
  for (const Case& c : cases) EXPECT_EQ(pinArguments(c.project, c.checkout, "acme"), c.arguments) << c.checkout.toStdString();
}

TEST(BarOptInCommands, AWorkspaceMustBeAnIdDefaultOrAuto) {
  // These three check that arguments are produced, not what they are.
  EXPECT_TRUE(workspaceArguments("/r", "auto"));
  EXPECT_TRUE(workspaceArguments("/r", "default"));
  EXPECT_TRUE(workspaceArguments("/r", "team-1.x"));
  // A value shaped like an option is refused by name, so it cannot reach the command line as a
  // flag.
  EXPECT_EQ(workspaceArguments("/r", "--detail=full").error(), u"`--detail=full` is not a workspace id this app can use.");
  EXPECT_FALSE(workspaceArguments("/r", ""));
}

TEST(BarOptInCommands, AFailureReadsAsTheProgramSaidIt) {
  // Standard output stays empty, so the expected texts come from the status and the error output.
  const auto result = [](int status, const char* err) { return RunOutcome(cli::CLIResult{status, {}, QString::fromUtf8(err)}); };
  const QString tooOld =
      QStringLiteral("This CLI is too old to choose a workspace for a repository. Update the CLI; nothing was changed.");
  struct Case {
    RunOutcome outcome;
    bool optingIn;
    std::optional<QString> shown;
  };
  // Status 0 shows nothing, even with a warning printed. Otherwise the "error: " prefix and the
  // line end are dropped, and an empty error output falls back to the status number. The same
  // "--workspace" complaint appears twice: only with optingIn set does it become the advice to
  // update. An outcome that carries an error instead of a result is shown unchanged.
  const Case cases[] = {
      {result(0, "warning: something\n"), true, std::nullopt},
      {result(1, "error: no such folder\n"), false, QStringLiteral("no such folder")},
      {result(3, ""), false, QStringLiteral("velmora exited with status 3")},
      {result(2, "error: unexpected argument '--workspace' found\n"), true, tooOld},
      {result(2, "error: unexpected argument '--workspace' found\n"), false,
       QStringLiteral("unexpected argument '--workspace' found")},
      {std::unexpected(QStringLiteral("velmora CLI not found \u2014 set its path under Settings")), true,
       QStringLiteral("velmora CLI not found \u2014 set its path under Settings")},
  };
  for (const Case& c : cases) EXPECT_EQ(commandFailure(c.outcome, c.optingIn), c.shown);
}

}  // namespace
}  // namespace velmora::kit::bar
