/*
 * Runs tables of inputs through the address functions and compares the results, with no network
 * involved. The first test checks the URL chosen and whether a problem was reported, then the
 * exact sentence for one input; the second derives the root, the sessions view and the browser
 * check from one server address per case.
 */
#include "kit/program/server_address.hpp"

#include <gtest/gtest.h>

#include "kit/cli/cli_environment.hpp"

namespace velmora::kit::program {
namespace {

TEST(ServerAddress, UsesTheTrimmedTextWhenItIsAURLWithAScheme) {
  // Asked of the CLI rather than written out, so the cases still hold when the default address
  // changes.
  const QUrl fallback(cli::CLIEnvironment::defaultAPIURL());
  struct Case {
    QString typed;
    QUrl used;
    bool problem;
  };
  // Blank text is trimmed to nothing, `brain.example` lacks a scheme, and strict parsing rejects
  // the space in `bad host`; all of them end at the default.
  const Case cases[] = {
      {QStringLiteral(" \thttps://brain.example/api\t "), QUrl(QStringLiteral("https://brain.example/api")), false},
      {QStringLiteral("http://127.0.0.1:8080"), QUrl(QStringLiteral("http://127.0.0.1:8080")), false},
      {QString(), fallback, true},
      {QStringLiteral("   "), fallback, true},
      {QStringLiteral("brain.example"), fallback, true},
      {QStringLiteral("https://bad host/"), fallback, true},
  };
  for (const Case& c : cases) {
    const ServerAddress address = serverAddress(c.typed);
    EXPECT_EQ(address.url, c.used) << c.typed.toStdString();
    EXPECT_EQ(address.problem.has_value(), c.problem) << c.typed.toStdString();
  }
  EXPECT_EQ(serverAddress(QStringLiteral("brain.example")).problem,
            QStringLiteral("\u201Cbrain.example\u201D is not a server address; using %1.").arg(fallback.toString()));
}

TEST(ServerAddress, BuildsTheWebAddresses) {
  struct Case {
    QString server;
    QString root;
    QString sessions;
    bool web;
  };
  // The address ending in `/team/` must not gain a second slash. The file address gets its paths
  // like the others but fails the browser check, having neither a web scheme nor a host.
  const Case cases[] = {
      {QStringLiteral("https://brain.example"), QStringLiteral("https://brain.example/"),
       QStringLiteral("https://brain.example/wiki.html?view=sessions"), true},
      {QStringLiteral("https://brain.example/team/"), QStringLiteral("https://brain.example/team/"),
       QStringLiteral("https://brain.example/team/wiki.html?view=sessions"), true},
      {QStringLiteral("http://localhost:9000/api"), QStringLiteral("http://localhost:9000/api/"),
       QStringLiteral("http://localhost:9000/api/wiki.html?view=sessions"), true},
      {QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd/"),
       QStringLiteral("file:///etc/passwd/wiki.html?view=sessions"), false},
  };
  for (const Case& c : cases) {
    const QUrl server(c.server);
    EXPECT_EQ(webRoot(server).toString(), c.root);
    EXPECT_EQ(sessionsURL(server).toString(), c.sessions);
    EXPECT_EQ(isWebAddress(server), c.web) << c.server.toStdString();
  }
}

}  // namespace
}  // namespace velmora::kit::program
