/*
 * Checks the address rule and the row builders as plain functions, with no transport, event loop
 * or model. The tables pair an input with its whole expected result, and rows are compared by
 * their defaulted operator==, so a change in any column is noticed. A small helper builds the
 * connection records that the model row tests feed in.
 */
#include "kit/settings/settings_rows.hpp"

#include <QTimeZone>

#include <gtest/gtest.h>

#include "kit/api/records/tokens.hpp"

namespace velmora::kit::settings {
namespace {

const QString kSettingsDefault = QStringLiteral("https://api.velmora.test");
// Written out in full and not joined from the default address, so a change to the wording or to
// the closing full stop is noticed.
const QString kSettingsRefusal = QStringLiteral("Use an https address, such as https://api.velmora.test.");

TEST(SettingsServerAddress, AcceptsHttpsAnywhereAndHttpOnlyOnThisMachine) {
  const struct {
    QString typed;
    std::optional<QString> accepted;  // none: refused
  } cases[] = {
      {QStringLiteral("  https://Brain.Example.COM/api \n"), QStringLiteral("https://Brain.Example.COM/api")},
      {QStringLiteral("HTTPS://brain.example.com"), QStringLiteral("HTTPS://brain.example.com")},
      {QStringLiteral("http://LocalHost:8080"), QStringLiteral("http://LocalHost:8080")},
      {QStringLiteral("http://localhost"), QStringLiteral("http://localhost")},
      {QStringLiteral("http://127.0.0.1:3000/v"), QStringLiteral("http://127.0.0.1:3000/v")},
      {QStringLiteral("http://[::1]:3000"), QStringLiteral("http://[::1]:3000")},
      {QStringLiteral("http://[::1]"), QStringLiteral("http://[::1]")},
      {QStringLiteral("https://10.0.0.5"), QStringLiteral("https://10.0.0.5")},
      {QStringLiteral("http://192.168.1.10"), std::nullopt},
      {QStringLiteral("http://brain.example.com"), std::nullopt},
      {QStringLiteral("ftp://brain.example.com"), std::nullopt},
      {QStringLiteral("javascript:alert(1)"), std::nullopt},
      {QStringLiteral("file:///etc/passwd"), std::nullopt},
      {QStringLiteral("brain.example.com"), std::nullopt},
      {QStringLiteral("https://"), std::nullopt},
      {QStringLiteral("https:"), std::nullopt},
      {QStringLiteral(""), std::nullopt},
      {QStringLiteral("   \n"), std::nullopt},
      {QStringLiteral("https://[::1"), std::nullopt},
      {QStringLiteral("https://[]"), std::nullopt},
      {QStringLiteral("https://brain.example.com/\x01x"), std::nullopt},
      {QStringLiteral("https://brain.exa\tmple.com"), std::nullopt},
      {QStringLiteral("https://brain.example.com/") + QString(1 << 20, u'a'), std::nullopt},
      {QStringLiteral("https://") + QString(1 << 20, u'a') + QStringLiteral(".com"), std::nullopt},
  };
  for (const auto& c : cases) {
    // Only the first 80 characters go into the trace, or a failure in one of the very long cases
    // would print a million letters.
    SCOPED_TRACE(c.typed.left(80).toStdString());
    const auto result = acceptedServerAddress(c.typed, kSettingsDefault);
    if (c.accepted) {
      // The streamed text is evaluated only when the assertion fails, which is when result does
      // hold an error. It has to be ASSERT, since the next line dereferences result.
      ASSERT_TRUE(result) << result.error().toStdString();
      EXPECT_EQ(*result, *c.accepted);
    } else {
      ASSERT_FALSE(result) << result->left(80).toStdString();
      EXPECT_EQ(result.error(), kSettingsRefusal);
    }
  }
}

TEST(SettingsWebPage, OneSlashBeforeThePageWhateverTheAddressEndsIn) {
  // Trailing slashes go and one is put back: /team// becomes /team and then /team/settings.html.
  // An address with no path has to gain the slash as well.
  const struct {
    const char* server;
    const char* page;
  } cases[] = {
      {"https://brain.test", "https://brain.test/settings.html"},
      {"https://brain.test/", "https://brain.test/settings.html"},
      {"https://brain.test/team//", "https://brain.test/team/settings.html"},
      {"http://127.0.0.1:9000/api", "http://127.0.0.1:9000/api/settings.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settingsWebPage(QUrl(QString::fromUtf8(c.server))).toString(), QString::fromUtf8(c.page)) << c.server;
  }
}

// Provider and model are fixed, so a connected row's detail begins with openai and gpt-x, and the
// cases vary only the role, key, status and missing entries.
api::ModelConnection settingsConnection(const char* role, std::optional<QString> key = {},
                                        std::optional<QString> status = {}, std::vector<QString> missing = {}) {
  api::ModelConnection connection;
  connection.role = QString::fromUtf8(role);
  connection.provider = QStringLiteral("openai");
  connection.model = QStringLiteral("gpt-x");
  connection.key = std::move(key);
  connection.status = std::move(status);
  connection.missing = std::move(missing);
  return connection;
}

TEST(SettingsModelRows, ThreeRolesAlwaysWithTheFirstConnectionOfEach) {
  using api::ModelRole;
  // Three rows come out in the order Main, Triage, Research, for an empty list and for three
  // connections alike. If the last main connection won, the second case would show broken and lose
  // its key.
  const struct {
    const char* name;
    std::vector<api::ModelConnection> models;
    std::vector<ModelRoleRow> rows;
  } cases[] = {
      {"nothing connected",
       {},
       {{ModelRole::Main, QStringLiteral("Main"), false, QStringLiteral("Managed by Velmora")},
        {ModelRole::Triage, QStringLiteral("Triage"), false, QStringLiteral("Uses Main")},
        {ModelRole::Research, QStringLiteral("Research"), false, QStringLiteral("Uses Main")}}},
      {"a connection of no role, and a second one of main, are not shown",
       {settingsConnection("summary"), settingsConnection("main", QStringLiteral("sk-\u2026abcd"), QStringLiteral("works")),
        settingsConnection("main", {}, QStringLiteral("broken"))},
       {{ModelRole::Main, QStringLiteral("Main"), true, QStringLiteral("openai \u00b7 gpt-x \u00b7 key sk-\u2026abcd"), {},
         QStringLiteral("works"), true},
        {ModelRole::Triage, QStringLiteral("Triage"), false, QStringLiteral("Uses Main")},
        {ModelRole::Research, QStringLiteral("Research"), false, QStringLiteral("Uses Main")}}},
      {"status other than exactly works, missing entries, no key",
       {settingsConnection("triage", {}, QStringLiteral("Works"), {QStringLiteral("api key"), QStringLiteral("model")})},
       {{ModelRole::Main, QStringLiteral("Main"), false, QStringLiteral("Managed by Velmora")},
        {ModelRole::Triage, QStringLiteral("Triage"), true, QStringLiteral("openai \u00b7 gpt-x"),
         QStringLiteral("Missing: api key, model"), QStringLiteral("Works"), false},
        {ModelRole::Research, QStringLiteral("Research"), false, QStringLiteral("Uses Main")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modelRoleRows(c.models), c.rows);
  }
}

TEST(SettingsModelRows, SecretsInKeyStatusAndMissingAreMasked) {
  // The value repeats its sixteen digits and the check below looks for one such run, so masking
  // only half of it fails the test.
  const QString secret = QStringLiteral("vlm_0123456789abcdef0123456789abcdef");
  const auto rows = modelRoleRows({settingsConnection("research", QStringLiteral("key ") + secret, secret, {secret})});
  // Research is the third role, so its row is at index 2 although it is the only connection passed
  // in.
  const ModelRoleRow& row = rows[2];
  EXPECT_TRUE(row.connected);
  for (const QString& text : {row.detail, row.missing, row.status.value_or(QString())}) {
    EXPECT_FALSE(text.contains(QStringLiteral("0123456789abcdef"))) << text.toStdString();
  }
}

TEST(SettingsTokenRows, DetailLineNamesPrefixScopesAndTheDayMade) {
  // The locale is fixed so that the expected "Jan 5, 2026" does not depend on the settings of the
  // machine.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  // Noon UTC lands on the same day in every time zone a test machine may use.
  const struct {
    const char* name;
    std::optional<std::vector<QString>> scopes;
    // Text that is not a full date and time, such as "last Tuesday" or 2026-01-05 alone, only
    // leaves off the created part; the row is still made.
    std::optional<QString> createdAt;
    const char* detail;
  } cases[] = {
      {"no scopes: full access", std::nullopt, std::nullopt, "vlm_ab12\u2026 \u00b7 Full access"},
      {"scopes joined", std::vector<QString>{QStringLiteral("read"), QStringLiteral("write")}, std::nullopt,
       "vlm_ab12\u2026 \u00b7 read, write"},
      {"with fractional seconds", std::nullopt, QStringLiteral("2026-01-05T12:00:00.250Z"),
       "vlm_ab12\u2026 \u00b7 Full access \u00b7 created Jan 5, 2026"},
      {"without fractional seconds", std::nullopt, QStringLiteral("2026-01-05T12:00:00Z"),
       "vlm_ab12\u2026 \u00b7 Full access \u00b7 created Jan 5, 2026"},
      {"not a date", std::nullopt, QStringLiteral("last Tuesday"), "vlm_ab12\u2026 \u00b7 Full access"},
      {"a date alone", std::nullopt, QStringLiteral("2026-01-05"), "vlm_ab12\u2026 \u00b7 Full access"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api::TokenSummary token{QStringLiteral("vlm_ab12"), QStringLiteral("<b>CI</b>"), c.scopes, c.createdAt};
    const auto rows = tokenRows({token}, english);
    ASSERT_EQ(rows.size(), 1U);
    // The name comes through with its angle brackets: tokenRows copies it and neither escapes nor
    // strips markup.
    EXPECT_EQ(rows[0], (TokenRow{QStringLiteral("vlm_ab12"), QStringLiteral("<b>CI</b>"), QString::fromUtf8(c.detail)}));
  }
}

}  // namespace
}  // namespace velmora::kit::settings
