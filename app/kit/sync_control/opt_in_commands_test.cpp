/*
 * Compares argument lists and failure texts as plain values, so no program is started here. The
 * builders return either a list or the sentence to show, and a whole `std::expected` is compared
 * at once, which checks both the outcome and its content. Three of the tests are tables whose last
 * line walks the cases; the workspace id rules are checked one by one. The lists of
 * `cli::AllowCommand` and `sessions::SessionShow` are held to the same "--" rule as this folder's
 * own builders.
 */
#include "kit/sync_control/opt_in_commands.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"
#include "kit/cli/allow_command.hpp"
#include "kit/cli_records/session_show.hpp"

namespace velmora::kit::sync_control {
namespace {

// Which command comes out depends on where the checkout lies. The root itself gives `workspace`,
// which carries no detail; a folder below it gives `allow`, which has to state one. "/src/app-old"
// begins with the same characters as "/src/app" but is not inside it, so a bare prefix comparison
// would wrongly accept it.
TEST(BarOptInCommands, PinsTheRootOrAFolderInsideItAndRefusesAnythingElse) {
  cli::SyncedProject project;
  project.path = QStringLiteral("/src/app");
  // Differs from `project` in its detail alone: "summary" must be carried over to the inner
  // folder, while `project`, which sets none, yields "full".
  cli::SyncedProject detailed = project;
  detailed.detail = QStringLiteral("summary");
  struct Case {
    // A reference, so the projects above must outlive the table; both are locals of the test and
    // do.
    const cli::SyncedProject& project;
    QString checkout;
    std::expected<QStringList, QString> arguments;
  };
  const Case cases[] = {
      {project, "/src/app", QStringList{"--json", "logs", "workspace", "--", "/src/app", "acme"}},
      {project, "/src/app/wt/feature",
       QStringList{"--json", "logs", "allow", "--workspace", "acme", "--detail", "full", "--", "/src/app/wt/feature"}},
      {detailed, "/src/app/wt",
       QStringList{"--json", "logs", "allow", "--workspace", "acme", "--detail", "summary", "--", "/src/app/wt"}},
      {project, "/src/app-old",
       std::unexpected(QStringLiteral("/src/app-old is above /src/app; pinning it would widen what syncs."))},
      {project, "/src", std::unexpected(QStringLiteral("/src is above /src/app; pinning it would widen what syncs."))},
  };
  // The workspace is "acme" throughout, and the checkout labels a failing case because it differs
  // in each row.
  for (const Case& c : cases) EXPECT_EQ(pinArguments(c.project, c.checkout, "acme"), c.arguments) << c.checkout.toStdString();
}

// The two words and a plain id with a dash and a dot inside pass. An id that starts with dashes is
// refused with a sentence quoting it, and an empty one is refused too.
TEST(BarOptInCommands, AWorkspaceMustBeAnIdDefaultOrAuto) {
  EXPECT_TRUE(workspaceArguments("/r", "auto"));
  EXPECT_TRUE(workspaceArguments("/r", "default"));
  EXPECT_TRUE(workspaceArguments("/r", "team-1.x"));
  EXPECT_EQ(workspaceArguments("/r", "--detail=full").error(), u"`--detail=full` is not a workspace id this app can use.");
  EXPECT_FALSE(workspaceArguments("/r", ""));
}

// A path or an id from outside is never read as an option: every list ends its options with
// "--" before its positionals, and an id that begins like an option never reaches a list.
TEST(BarOptInCommands, PathsAndIdsThatLookLikeOptionsStayWhatTheyAre) {
  using Built = std::expected<QStringList, QString>;
  // `allowArguments` has an error type of its own, so its description is taken out here. That
  // gives its result the same type as the other builders and lets one table hold them all.
  const auto allow = [](const QString& path, const QString& id, std::optional<QString> detail) -> Built {
    const auto arguments = cli::AllowCommand::allowArguments(path, id, detail);
    if (!arguments) return std::unexpected(arguments.error().description());
    return *arguments;
  };
  // The expected refusal with the id put into the sentence: "-h" gives "`-h` is not a workspace id
  // this app can use."
  const auto refused = [](const char* id) {
    return Built(std::unexpected(QStringLiteral("`%1` is not a workspace id this app can use.").arg(QLatin1String(id))));
  };
  // The project's path equals the checkout pinned below, so that case takes the root's `workspace`
  // form although the path looks like an option.
  cli::SyncedProject dashed;
  dashed.path = QStringLiteral("-h");
  struct Case {
    const char* what;
    Built built;
    Built expected;
  };
  // The builders run while this table is filled, before the first comparison. Where a path is "-h"
  // the list is still built, with the path after "--"; where the id is "-h" the whole list is
  // refused. Clearing the default workspace has no positional, so its list ends without "--".
  const Case cases[] = {
      {"allow a path like an option", allow("--detail=full", "ws1", std::nullopt),
       QStringList{"--json", "logs", "allow", "--workspace", "ws1", "--", "--detail=full"}},
      {"allow with a detail", allow("-h", "ws1", QStringLiteral("summary")),
       QStringList{"--json", "logs", "allow", "--workspace", "ws1", "--detail", "summary", "--", "-h"}},
      {"allow to an id like an option", allow("/r", "-h", std::nullopt), refused("-h")},
      {"allow to an id like a long option", allow("/r", "--help", std::nullopt), refused("--help")},
      {"deny", cli::AllowCommand::denyArguments("--workspace"), QStringList{"--json", "logs", "deny", "--", "--workspace"}},
      {"workspace", workspaceArguments("-h", "default"), QStringList{"--json", "logs", "workspace", "--", "-h", "default"}},
      {"workspace to an id like an option", workspaceArguments("/r", "-h"), refused("-h")},
      {"pin the root", pinArguments(dashed, "-h", "ws1"), QStringList{"--json", "logs", "workspace", "--", "-h", "ws1"}},
      {"default workspace", defaultWorkspaceArguments(QStringLiteral("ws1")),
       QStringList{"--json", "logs", "default-workspace", "--", "ws1"}},
      {"default workspace like an option", defaultWorkspaceArguments(QStringLiteral("-h")), refused("-h")},
      {"no default workspace", defaultWorkspaceArguments(std::nullopt), QStringList{"--json", "logs", "default-workspace"}},
      {"show", sessions::SessionShow::arguments("-h"), QStringList{"--json", "logs", "show", "--", "-h"}},
  };
  // Two results are equal when both hold the same list or both hold the same error, so a refusal
  // with another sentence fails as well.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.what;
}

// Success is judged by the status, so a warning on standard error with status 0 shows nothing.
// Otherwise the "error: " prefix and the line end are dropped, and when nothing was written the
// status is named instead.
TEST(BarOptInCommands, AFailureReadsAsTheProgramSaidIt) {
  // Standard output stays empty: these cases turn on the status and standard error.
  const auto result = [](int status, const char* err) { return RunOutcome(cli::CLIResult{status, {}, QString::fromUtf8(err)}); };
  const QString tooOld =
      QStringLiteral("This CLI is too old to choose a workspace for a repository. Update the CLI; nothing was changed.");
  struct Case {
    RunOutcome outcome;
    bool optingIn;
    std::optional<QString> shown;
  };
  // The rejected '--workspace' option appears twice with the same outcome. While opting in it
  // means the program is too old and gets that sentence; for other commands the program's own
  // words are kept. In the last case there is no result at all, and the runner's message passes
  // through unchanged.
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
}  // namespace velmora::kit::sync_control
