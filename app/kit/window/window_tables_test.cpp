/*
 * Checks the window's tables as plain values, with no window or QML engine. Most tests run a table
 * of cases through the functions behind the tables and then, where WindowTables wraps them, check
 * a few results through it as well. The navigation tests pin down names, order and keys, the
 * account tests cover the footer and the menu rows, and the last test sets out the sync footer's
 * look for each state at a fixed time. Exact strings are compared throughout, so a change of
 * wording must be made here too.
 */
#include "kit/window/window_tables.hpp"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "kit/navigation/destination.hpp"
#include "kit/window/account_footer.hpp"
#include "kit/window/sync_footer.hpp"

namespace velmora::kit::window {
namespace {

// Pins down the names and titles in the order of allDestinations. The names also serve as command
// ids after "page:", so changing one changes a command.
TEST(Destinations, NamesTitlesAndSidebarGroups) {
  QStringList names;
  QStringList titles;
  for (Destination destination : allDestinations) {
    names << destinationName(destination);
    titles << destinationTitle(destination);
    // Name and destination must lead back to each other, or a "page:<name>" command would open the
    // wrong page or none.
    EXPECT_EQ(destinationNamed(destinationName(destination)), destination);
    EXPECT_FALSE(destinationSymbol(destination).isEmpty());
  }
  EXPECT_EQ(names, (QStringList{"wiki", "ask", "timeline", "usage", "brain", "sessions", "projects", "settings"}));
  EXPECT_EQ(titles, (QStringList{"Wiki", "Ask", "Agent Sessions", "Usage", "Brain", "Recent Sessions",
                                 "Projects & Sync", "Settings"}));
  // The lookup is exact: other case, spaces around the name and the text of a number all fail.
  // "signin" is a page but not a destination, so it fails too.
  for (const char* text : {"Wiki", "WIKI", " wiki", "wiki ", "", "signin", "0"})
    EXPECT_EQ(destinationNamed(QString::fromUtf8(text)), std::nullopt) << text;

  const std::vector<SidebarGroup>& groups = sidebarGroups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].label, "Workspace");
  EXPECT_EQ(groups[1].label, "This Computer");
  EXPECT_EQ(groups[2].label, "");
  // Settings stands alone in a last group, whose label is empty.
  EXPECT_EQ(groups[2].destinations, std::vector<Destination>{Destination::Settings});
  // The groups joined together must give the same order as allDestinations, which is also the
  // order the page keys count in.
  EXPECT_EQ(sidebarOrder(), std::vector<Destination>(allDestinations.begin(), allDestinations.end()));
}

// Signed out, the five destinations of the service lead to "signin", while Sessions, Projects and
// Settings keep their own pages.
TEST(Destinations, PagePerDestinationSignedInAndOut) {
  const struct {
    Destination destination;
    const char* signedIn;
    const char* signedOut;
  } cases[] = {
      {Destination::Wiki, "wiki", "signin"},         {Destination::Ask, "ask", "signin"},
      {Destination::Timeline, "timeline", "signin"}, {Destination::Usage, "usage", "signin"},
      {Destination::Brain, "brain", "signin"},       {Destination::Sessions, "sessions", "sessions"},
      {Destination::Projects, "projects", "projects"}, {Destination::Settings, "settings", "settings"},
  };
  // The wrapper needs no setup, since its answers come from fixed tables and from its arguments.
  const WindowTables tables;
  for (const auto& c : cases) {
    // Names the destination in the message of a failure inside the loop.
    SCOPED_TRACE(destinationName(c.destination).toStdString());
    EXPECT_EQ(pageName(pageFor(c.destination, true)), c.signedIn);
    EXPECT_EQ(pageName(pageFor(c.destination, false)), c.signedOut);
    // Goes through the int form that QML uses, so this also checks the way back from int to
    // destination.
    EXPECT_EQ(tables.page(static_cast<int>(c.destination), false), c.signedOut);
  }
  EXPECT_EQ(tables.title(99), "Wiki");  // never out of the table
  // A negative value takes the same way out as one that is too large.
  EXPECT_EQ(tables.title(-1), "Wiki");
}

// The key is the id, a bar and the sign-in flag, so an empty id still gives two different keys,
// "|false" and "|true".
TEST(Destinations, AccountTaskKeyFollowsTheActiveIdAndSignIn) {
  EXPECT_EQ(accountTaskKey("", false), "|false");
  EXPECT_EQ(accountTaskKey("", true), "|true");
  EXPECT_EQ(accountTaskKey("ws_1", true), "ws_1|true");
  // Switching between two workspaces while signed in must change the key, although the flag stays
  // the same.
  EXPECT_NE(accountTaskKey("ws_1", true), accountTaskKey("ws_2", true));
}

// The window menu's own entries: each names the key the window binds for it, the pages
// Ctrl+1 to Ctrl+8 in the sidebar's order, and a page entry says which page it opens.
TEST(WindowCommands, EntriesWithTheirKeysAndPages) {
  const WindowTables tables;
  QStringList shown;
  // Flattens the tree into lines of id, label and key, so that one comparison covers content and
  // order together.
  for (const QVariant& entry : tables.windowCommandList()) {
    const QVariantMap map = entry.toMap();
    shown << map["id"].toString() + u' ' + map["label"].toString() + u' ' + map["shortcut"].toString();
    for (const QVariant& child : map["children"].toList()) {
      const QVariantMap page = child.toMap();
      // The two leading spaces mark a child entry, which keeps the nesting visible in the flat
      // list.
      shown << QStringLiteral("  ") + page["id"].toString() + u' ' + page["label"].toString() + u' ' + page["shortcut"].toString();
      EXPECT_EQ(page["kind"], "action");
      // Dropping five characters removes "page:" and leaves the name.
      const std::optional<Destination> named = destinationNamed(page["id"].toString().mid(5));
      // Asserted because the next line reads the value of the optional.
      ASSERT_TRUE(named);
      EXPECT_EQ(tables.commandPage(page["id"].toString()), static_cast<int>(*named));
    }
  }
  // "go Go " ends in a space because its key is empty. The doubled ampersand in "Projects && Sync"
  // is the menu form of the title.
  EXPECT_EQ(shown, (QStringList{"new-note New Note Ctrl+N", "search Search Ctrl+K", "go Go ",
                                "  page:wiki Wiki Ctrl+1", "  page:ask Ask Ctrl+2",
                                "  page:timeline Agent Sessions Ctrl+3", "  page:usage Usage Ctrl+4",
                                "  page:brain Brain Ctrl+5", "  page:sessions Recent Sessions Ctrl+6",
                                "  page:projects Projects && Sync Ctrl+7", "  page:settings Settings Ctrl+8"}));
  QStringList bound;
  for (const QVariant& key : tables.commandKeyList())
    bound << key.toMap()["id"].toString() + u' ' + key.toMap()["shortcut"].toString();
  // "go" is absent because it has no key. The last three are bound by the window without being
  // among its own menu entries.
  EXPECT_EQ(bound, (QStringList{"new-note Ctrl+N", "search Ctrl+K", "page:wiki Ctrl+1", "page:ask Ctrl+2",
                                "page:timeline Ctrl+3", "page:usage Ctrl+4", "page:brain Ctrl+5",
                                "page:sessions Ctrl+6", "page:projects Ctrl+7", "page:settings Ctrl+8",
                                "sync-now Ctrl+R", "close-window Ctrl+W", "quit Ctrl+Q"}));
  // "page:" has an empty name and "page:Usage" the wrong case, while "usage" is a right name
  // without the prefix.
  for (const char* other : {"new-note", "search", "go", "page:", "page:Usage", "usage"})
    EXPECT_EQ(tables.commandPage(QString::fromLatin1(other)), -1) << other;
}

// Covers both lines of the footer: first the server's text for several forms of URL, then the name
// line and tryAgain for each account state.
TEST(AccountFooter, ServerLineAndNameLine) {
  const struct {
    const char* server;
    const char* line;
  } servers[] = {
      {"https://api.velmora.example", "api.velmora.example"},
      {"https://API.Velmora.example:8443/base/", "api.velmora.example"},
      {"http://127.0.0.1:8080", "127.0.0.1"},
      {"http:", "http:"},  // a scheme and no host: the whole text
      {"file:///srv/brain", "file:///srv/brain"},
      {"", ""},
  };
  for (const auto& s : servers) EXPECT_EQ(serverLine(QUrl(s.server)), s.line) << s.server;

  // One server for all the cases below, so that they differ only in the account.
  const QUrl server("https://api.velmora.example");
  // Fields left out of a case keep their defaults, so a look without a fourth value expects
  // tryAgain to be false.
  const struct {
    AccountState state;
    AccountFooterLook look;
  } cases[] = {
      {{true, "ws_1", "Acme", {}, server}, {true, "Acme", "api.velmora.example"}},
      {{true, "", "", {}, server}, {true, "Signed in", "api.velmora.example"}},
      {{false, "", "Acme", {}, server}, {false, "Not signed in", "api.velmora.example"}},
      // The keyring keeps the saved sign-in: Try Again, not a new sign-in.
      {{false, "", "", {}, server, "Keyring locked"}, {false, "Keyring locked", "api.velmora.example", true}},
      {{true, "ws_1", "Acme", {}, server, "Keyring locked"}, {true, "Acme", "api.velmora.example"}},
      {{true, "ws_1", "<b>R&D</b>", {}, server}, {true, "<b>R&D</b>", "api.velmora.example"}},
  };
  // A name known while signed out is not shown, and a problem line is ignored while signed in.
  // Markup in a name comes through unchanged, so it is up to the view to show it as plain text.
  for (const auto& c : cases) EXPECT_EQ(accountFooterLook(c.state), c.look) << c.state.activeName.toStdString();
}

// Compares whole rows in order, so a row too many, a missing one or a wrong check mark fails the
// case.
TEST(AccountFooter, WorkspaceMenuRows) {
  using Kind = WorkspaceMenuRow::Kind;
  // These three rows close the menu in every case, signed out included.
  const WorkspaceMenuRow divider{Kind::Divider, "", "", false};
  const WorkspaceMenuRow add{Kind::AddWorkspace, "Add Workspace…", "", false};
  const WorkspaceMenuRow manage{Kind::ManageWorkspaces, "Manage Workspaces…", "", false};
  // The second entry has no name, so its row must fall back to the id "ws_2".
  const std::vector<WorkspaceEntry> saved{{"ws_1", "Acme"}, {"ws_2", ""}, {"ws_3", "<b>R&D</b>"}};
  const struct {
    const char* name;
    AccountState state;
    std::vector<WorkspaceMenuRow> rows;
  } cases[] = {
      {"active one checked, empty name under its id",
       {true, "ws_2", "", saved, {}},
       {{Kind::Workspace, "Acme", "ws_1", false},
        {Kind::Workspace, "ws_2", "ws_2", true},
        {Kind::Workspace, "<b>R&D</b>", "ws_3", false},
        divider, add, manage}},
      {"unlabelled sign-in, no account",
       {true, "", "", {}, {}},
       {{Kind::Current, "Current workspace", "", true}, divider, add, manage}},
      {"unlabelled sign-in with its account loaded",
       {true, "", "Acme", {{"ws_1", "Acme"}}, {}},
       {{Kind::Workspace, "Acme", "ws_1", false}, {Kind::Current, "Acme", "", true}, divider, add, manage}},
      {"signed out", {false, "", "", {}, {}}, {divider, add, manage}},
  };
  // The case with "Acme" both saved and current expects two rows of that name: the sign-in has no
  // id yet, so it is not matched to the saved entry by name.
  for (const auto& c : cases) EXPECT_EQ(workspaceMenuRows(c.state), c.rows) << c.name;

  const WindowTables tables;
  // Passes the workspaces as maps, one of the two forms the wrapper accepts.
  const QVariantList rows = tables.workspaceMenu(
      true, "ws_1", "Acme",
      {QVariantMap{{"id", "ws_1"}, {"name", "Acme"}}, QVariantMap{{"id", "ws_2"}, {"name", ""}}});
  // Two saved rows and the three closing ones make five. The active id is set, so there is no
  // extra row for an unlabelled sign-in.
  ASSERT_EQ(rows.size(), 5);
  // The active id "ws_1" matches the first map's id, which checks that row.
  EXPECT_EQ(rows[0].toMap().value("checked"), true);
  EXPECT_EQ(rows[1].toMap().value("title"), "ws_2");
  // The kinds come back as ints, so the expected values are cast in the same way.
  EXPECT_EQ(rows[2].toMap().value("kind"), static_cast<int>(WorkspaceMenuRow::Kind::Divider));
  EXPECT_EQ(rows[3].toMap().value("kind"), static_cast<int>(WorkspaceMenuRow::Kind::AddWorkspace));
  EXPECT_EQ(rows[4].toMap().value("kind"), static_cast<int>(WorkspaceMenuRow::Kind::ManageWorkspaces));
}

// Sets out how failure, pause and running sync combine. The dot, the words and the button are
// decided separately: paused with the error "boom" gives a Danger dot, the words "Sync paused" and
// an enabled button.
TEST(SyncFooter, LookPerState) {
  using Dot = SyncFooterLook::Dot;
  // A fixed time instead of the clock, so the words about the last sync do not depend on when the
  // test runs.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  // The mixed case is deliberate input: this message must still bring up a hint, so the match may
  // not depend on case.
  const QString newer = "could not read the Opt-In File: it was WRITTEN BY A NEWER velmora";
  // A second wording that needs a hint. The last check of this test requires that it differ from
  // the first one's.
  const QString older = "the opt-in file needs a newer format: upgrade the CLI";
  // Builds a state from a phase and a flag. Without the flag lastSyncAt stays unset, which reads
  // as "Not synced yet".
  const auto state = [&](sync::SyncPhase phase, bool synced) {
    sync::SyncState s;
    s.phase = std::move(phase);
    // Five seconds before now falls within "Last sync just now".
    if (synced) s.lastSyncAt = now.addSecs(-5);
    return s;
  };
  // Starts as a running sync that then gives way to another one. The cases expect the button to be
  // "Sync Now" again, and the notice to replace the last sync in the words although lastSyncAt is
  // set.
  sync::SyncState anotherSync = state(sync::SyncPhase::syncing(), true);
  anotherSync.deferToAnotherSync();
  // The hint is only a flag here, for whether there is one at all. "opt-in file missing" names the
  // file and still expects none, so mentioning the file is not enough.
  const struct {
    const char* name;
    sync::SyncState state;
    bool paused;
    Dot dot;
    QString status;
    std::optional<QString> error;
    bool hint;
    QString button;
    bool enabled;
  } cases[] = {
      {"never synced", state(sync::SyncPhase::idle(), false), false, Dot::Accent, "Not synced yet", {}, false,
       "Sync Now", true},
      {"syncing", state(sync::SyncPhase::syncing(), true), false, Dot::Accent, "Last sync just now", {}, false,
       "Syncing…", false},
      {"paused", state(sync::SyncPhase::idle(), true), true, Dot::Warn, "Sync paused", {}, false, "Sync Now", true},
      {"paused while syncing", state(sync::SyncPhase::syncing(), true), true, Dot::Warn, "Sync paused", {}, false,
       "Syncing…", false},
      {"paused with an error", state(sync::SyncPhase::error("boom"), false), true, Dot::Danger, "Sync paused",
       "boom", false, "Sync Now", true},
      {"error", state(sync::SyncPhase::error("network down"), true), false, Dot::Danger, "Last sync just now",
       "network down", false, "Sync Now", true},
      {"newer opt-in file", state(sync::SyncPhase::error(newer), false), false, Dot::Danger, "Not synced yet", newer,
       true, "Sync Now", true},
      {"older program", state(sync::SyncPhase::error(older), false), false, Dot::Danger, "Not synced yet", older,
       true, "Sync Now", true},
      {"opt-in file otherwise", state(sync::SyncPhase::error("opt-in file missing"), false), false, Dot::Danger,
       "Not synced yet", "opt-in file missing", false, "Sync Now", true},
      // In the tray's and the tooltip's words.
      {"another sync running", anotherSync, false, Dot::Accent, "Another sync is running", {}, false, "Sync Now", true},
      {"another sync running, paused", anotherSync, true, Dot::Warn, "Sync paused", {}, false, "Sync Now", true},
  };
  for (const auto& c : cases) {
    // Adds the case's name to each failure, since the checks below are the same for all cases.
    SCOPED_TRACE(c.name);
    // The C locale is passed in so that the result does not depend on the machine's own settings.
    const SyncFooterLook look = syncFooterLook(c.state, c.paused, now, QLocale::c());
    EXPECT_EQ(look.dot, c.dot);
    EXPECT_EQ(look.status, c.status);
    // The error must equal the phase's message to the letter, or be absent when the phase did not
    // fail.
    EXPECT_EQ(look.error, c.error);
    EXPECT_EQ(look.hint.has_value(), c.hint);
    EXPECT_EQ(look.buttonLabel, c.button);
    EXPECT_EQ(look.buttonEnabled, c.enabled);
  }
  // The two hints differ.
  EXPECT_NE(syncFooterLook(state(sync::SyncPhase::error(newer), false), false, now).hint,
            syncFooterLook(state(sync::SyncPhase::error(older), false), false, now).hint);
}

}  // namespace
}  // namespace velmora::kit::window
