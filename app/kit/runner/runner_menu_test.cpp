// The runner's rows of the tray menu, built from the model as it stands.
#include "kit/runner/runner_menu.hpp"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/events/app_events.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/testing/runner_doubles.hpp"

namespace velmora::kit::runner {
namespace {

// Owns what a RunnerModel refers to, with doubles for the host, the workspaces and the sleeps.
// Call make before runnerRows, which reads through the model pointer.
struct MenuBench {
  QTemporaryDir folder;
  QSettings settings{folder.filePath(QStringLiteral("VelmoraBar.conf")), QSettings::IniFormat};
  testing::FakeRunnerHost host;  // no program, so switching on starts nothing
  testing::FakeRunnerWorkspaces workspaces{std::make_shared<testing::ScriptedTransport>()};
  events::AppEvents events;
  testing::ManualSleeps sleeps;
  std::unique_ptr<RunnerModel> model;

  // The settings are written before the model is built, because its constructor reads them.
  // Without agents no result is queued for the listing, and the first case below then expects an
  // error line in place of the agent's summary.
  RunnerModel& make(bool enabled, const char* agent, const QString& model, std::optional<QByteArray> agents) {
    settings.setValue(QLatin1String(RunnerModel::enabledKey), enabled);
    settings.setValue(QLatin1String(RunnerModel::agentKey), QLatin1String(agent));
    settings.setValue(QLatin1String(RunnerModel::modelKey), model);
    // Queued ahead of the model, whose constructor asks for the agent list straight away.
    if (agents) host.runs.push_back(cli::CLIResult{0, *agents, {}});
    RunnerModelConfig config;
    // The keeper's restart waits go through this sleeper and not through the real one that the
    // model would otherwise fill in.
    config.sleep = sleeps.sleeper();
    this->model = std::make_unique<RunnerModel>(host, workspaces, events, settings, config);
    // The listing runs as a coroutine, so the event loop has to turn before the model shows its
    // result.
    testing::waitUntil([this] { return !this->model->routeBusy() && !host.ran.empty(); });
    return *this->model;
  }
  ~MenuBench() {
    // The model goes while the host, settings and events it refers to still exist, and the events
    // it left behind are then handled before those go too.
    model.reset();
    testing::drainEvents();
  }
  // The labels of the runner's rows: the top level from the switch on, and the submenu's.
  static QStringList labels(const tray::Menu& menu) {
    QStringList out;
    for (const tray::MenuItem& item : menu) {
      out << item.label + (item.checked ? QStringLiteral(" [x]") : QString());
      for (const tray::MenuItem& child : item.children) {
        // Two spaces mark a submenu row. A child with an empty label comes out as the two spaces
        // alone, which is the "  " entry in the expected rows.
        out << QStringLiteral("  ") + child.label + (child.checked ? QStringLiteral(" [x]") : QString());
      }
    }
    return out;
  }
  tray::Menu runnerRows() const {
    // The other fields keep their defaults, so the rows differ between cases through the runner's
    // state alone.
    tray::MenuInput input;
    fillRunnerMenu(input, *model);
    const tray::Menu menu = tray::buildMenu(input);
    tray::Menu rows;
    bool inside = false;
    for (const tray::MenuItem& item : menu) {
      // The rows from the switch up to the runner's separator are kept, and the separator itself
      // is left out. This way changes elsewhere in the menu do not disturb the expected lists.
      if (item.id == u"runner-enabled") inside = true;
      if (item.id == u"separator-runner") break;
      if (inside) rows.push_back(item);
    }
    return rows;
  }
};

// Reports on claude only, so the codex case has no status to show and its submenu goes from the
// blank row straight to "Check Agents Again".
const QByteArray kSignedIn = R"({"agents":[{"agent":"claude","found":true,"logged_in":true,"login":"max"}]})";

TEST(RunnerMenu, RowsFollowTheSwitchAgentModelAndAgentState) {
  struct Case {
    const char* name;
    bool enabled;
    const char* agent;
    QString model;
    std::optional<QByteArray> agents;
    QStringList rows;
  };
  const QString title = QStringLiteral("Brain Jobs Agent: ");
  // An empty model is shown as "default" in the title and gets a checked "CLI default (custom)"
  // row; "o9", which is not in codex's list, gets a custom row of its own. In the second case the
  // agent list comes from the queued run while the keeper asks the host for a path, so a signed-in
  // agent and a missing program can appear together.
  const Case cases[] = {
      {"off, nothing known", false, "claude", QStringLiteral("sonnet"), std::nullopt,
       {"Run Brain Jobs with My Subscription",
        title + QString::fromUtf8("Claude Code \u00B7 sonnet"), "  Agent",
        "  Claude Code (Claude subscription) [x]", "  Codex (ChatGPT subscription)", "  Model", "  sonnet [x]",
        "  opus", "  haiku", "  fable", "  ", QString::fromUtf8("  \u26A0\uFE0E velmora CLI not found \u2014 set its path under Settings"),
        "  Check Agents Again"}},
      {"on, the program's own model", true, "claude", QString(), kSignedIn,
       {"Run Brain Jobs with My Subscription [x]", "Runner stopped",
        QString::fromUtf8("\u26A0\uFE0E velmora CLI not found \u2014 set its path under Settings"),
        title + QString::fromUtf8("Claude Code \u00B7 default"), "  Agent",
        "  Claude Code (Claude subscription) [x]", "  Codex (ChatGPT subscription)", "  Model", "  sonnet", "  opus",
        "  haiku", "  fable", "  CLI default (custom) [x]", "  ", QString::fromUtf8("  Claude Code: Signed in \u00B7 max"),
        "  Check Agents Again"}},
      {"off, a model outside codex's list", false, "codex", QStringLiteral("o9"), kSignedIn,
       {"Run Brain Jobs with My Subscription", title + QString::fromUtf8("Codex \u00B7 o9"), "  Agent",
        "  Claude Code (Claude subscription)", "  Codex (ChatGPT subscription) [x]", "  Model", "  gpt-5.6-sol",
        "  gpt-5.6-terra", "  gpt-5.6-luna", "  gpt-5.5", "  gpt-5.4-mini", "  o9 (custom) [x]", "  ",
        "  Check Agents Again"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBench bench;
    bench.make(c.enabled, c.agent, c.model, c.agents);
    // A runner that is switched on has an error row to show, so the rows are read only after the
    // keeper has set that error.
    if (c.enabled) {
      ASSERT_TRUE(testing::waitUntil([&] { return bench.model->activity().lastError.has_value(); }));
    }
    EXPECT_EQ(MenuBench::labels(bench.runnerRows()), c.rows);
  }
}

// One cause that stops both the runner and its registration (a locked keyring) is one line of
// the menu, not the same line twice in a row.
TEST(RunnerMenu, OneCauseStoppingRunnerAndRouteIsOneLine) {
  const QString locked =
      QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.");
  MenuBench bench;
  // With a path the start gets past its missing-program exit and on to reading the sign-in, which
  // fails here before any process is made.
  bench.host.path = QStringLiteral("/bin/true");
  bench.workspaces.keyringProblem = locked;
  RunnerModel& model = bench.make(true, "claude", "sonnet", std::nullopt);
  // The handler finds no child and so restarts the runner, which fails on the keyring again, and
  // then queues the registration because the runner is on.
  emit bench.events.workspacesChanged();  // as at the start: the registration follows the sign-ins
  ASSERT_TRUE(testing::waitUntil([&] { return model.activity().lastError && model.routeError(); }));
  EXPECT_EQ(model.activity().lastError, locked);
  EXPECT_EQ(model.routeError(), locked);
  tray::MenuInput input;
  fillRunnerMenu(input, model);
  // Counts the labels that hold the text. Both errors are set, but routeErrorLine gives none while
  // they are equal, so the count is 1 and not 2.
  int said = 0;
  for (const tray::MenuItem& item : tray::buildMenu(input)) said += item.label.contains(locked) ? 1 : 0;
  EXPECT_EQ(said, 1);
  // Switched off, the runner's lines go: the registration's word is the one left.
  model.setEnabled(false);
  // With the switch off, routeErrorLine no longer compares with the runner's last error and passes
  // the route's error through.
  EXPECT_EQ(model.routeErrorLine(), model.routeError());
}

TEST(RunnerMenu, ChoosingARowActsOnTheModel) {
  MenuBench bench;
  RunnerModel& model = bench.make(false, "claude", QStringLiteral("sonnet"), kSignedIn);
  tray::MenuInput input;
  fillRunnerMenu(input, model);
  const tray::Menu menu = tray::buildMenu(input);
  // The menu is built once, while the runner is off, so each choice sends the command its row had
  // then. The row's id must exist, since the item found is dereferenced unchecked.
  const auto choose = [&](const char* id) { return performRunnerCommand(model, tray::findItem(menu, QLatin1String(id))->command); };
  EXPECT_TRUE(choose("runner-model:opus"));
  EXPECT_EQ(model.model(), u"opus");
  // Codex does not offer "opus", so this step also replaces the model chosen just before.
  EXPECT_TRUE(choose("runner-agent:codex"));
  EXPECT_EQ(model.agent(), RunnerAgent::Codex);
  EXPECT_TRUE(choose("runner-enabled"));
  EXPECT_TRUE(model.enabled());
  // Taken just before the choice, so that runs made by earlier steps are not mistaken for the new
  // listing.
  const std::size_t runs = bench.host.ran.size();
  EXPECT_TRUE(choose("runner-check-agents"));
  EXPECT_TRUE(testing::waitUntil([&] { return bench.host.ran.size() == runs + 1; }));
  // A command of another part of the menu is declined, and so is a runner command that names an
  // unknown agent.
  EXPECT_FALSE(choose("sync-now"));
  EXPECT_FALSE(performRunnerCommand(model, {tray::MenuCommand::Kind::RunnerAgent, QStringLiteral("gemini"), true}));
}

}  // namespace
}  // namespace velmora::kit::runner
