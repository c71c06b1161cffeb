/*
 * Pins the exact argument lists, the workspace id rules and the picker's default and order. The
 * lists are compared element by element, because the position of "--" and of the path matters as
 * much as their presence.
 */
#include "kit/cli/allow_command.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

TEST(AllowCommandArguments, BuildsAllowAndDenyLists) {
  // The space shows that a path stays one list element, without quoting or splitting.
  const QString path = QStringLiteral("/w/my app");
  EXPECT_EQ(AllowCommand::allowArguments(path, QStringLiteral("team-a"), std::nullopt),
            (QStringList{"--json", "logs", "allow", "--workspace", "team-a", "--", "/w/my app"}));
  EXPECT_EQ(AllowCommand::allowArguments(path, QStringLiteral("team-a"), QStringLiteral("summary")),
            (QStringList{"--json", "logs", "allow", "--workspace", "team-a", "--detail", "summary", "--", "/w/my app"}));
  // QString() makes an optional that holds an empty text, not an absent one. Seven elements is the
  // length of the list without "--detail".
  EXPECT_EQ(AllowCommand::allowArguments(path, QStringLiteral("team-a"), QString())->size(), 7);
  EXPECT_EQ(AllowCommand::denyArguments(QStringLiteral("/w/app")), (QStringList{"--json", "logs", "deny", "--", "/w/app"}));
}

TEST(AllowCommandArguments, RefusesAnInvalidWorkspace) {
  // "auto" has only permitted characters, so this refusal comes from the reserved word alone.
  const auto refused = AllowCommand::allowArguments(QStringLiteral("/w"), QStringLiteral("auto"), std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().description(), u"`auto` is not a workspace id this app can use.");
}

TEST(AllowCommandWorkspaceIds, FollowTheProgramsRules) {
  // The pair of 129 and 128 letters fixes the length limit from both sides. "Auto" passes because
  // the reserved word is compared with case, and "-" fails on its first byte although it is
  // allowed later in an id.
  const struct {
    QString id;
    bool valid;
  } cases[] = {
      {QString(), false},
      {QStringLiteral("auto"), false},
      {QStringLiteral("team a"), false},
      {QString::fromUtf8("caf\u00e9"), false},
      {QString(129, u'a'), false},
      {QStringLiteral("-h"), false},
      {QStringLiteral("--detail"), false},
      {QStringLiteral("-"), false},
      {QString(128, u'a'), true},
      {QStringLiteral("Auto"), true},
      {QStringLiteral("default"), true},
      {QStringLiteral("team.2_x-y"), true},
  };
  for (const auto& c : cases) EXPECT_EQ(AllowCommand::isValidWorkspaceID(c.id), c.valid) << c.id.toStdString();
}

TEST(AllowCommandPicker, DefaultAndOrder) {
  const accounts::SavedWorkspace a{QStringLiteral("a"), QStringLiteral("A")}, b{QStringLiteral("b"), QStringLiteral("B")},
      c{QStringLiteral("c"), QStringLiteral("C")};
  EXPECT_EQ(AllowCommand::defaultWorkspace({a}), QStringLiteral("a"));
  EXPECT_EQ(AllowCommand::defaultWorkspace({}), std::nullopt);
  EXPECT_EQ(AllowCommand::defaultWorkspace({a, b}), std::nullopt);
  EXPECT_EQ(AllowCommand::pickerOrder(QStringLiteral("b"), {a, b, c}), (std::vector{b, a, c}));
  // An active id that is not signed in leaves the list as it was, and adds no entry for it.
  EXPECT_EQ(AllowCommand::pickerOrder(QStringLiteral("x"), {a, b, c}), (std::vector{a, b, c}));
  EXPECT_EQ(AllowCommand::pickerOrder(std::nullopt, {a, b, c}), (std::vector{a, b, c}));
  EXPECT_EQ(AllowCommand::pickerOrder(QStringLiteral("b"), {a, b, b}), (std::vector{b, a}));
}

}  // namespace
}  // namespace velmora::kit::cli
