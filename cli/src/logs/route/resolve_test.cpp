#include "logs/route/resolve.hpp"

#include <gtest/gtest.h>

#include "support/git_repo.hpp"
#include "support/temp_tree.hpp"

namespace velmora::logs {
namespace {

using route::Destination;
using route::Route;

TEST(GlobMatches, MatchesWholeNamesByCharacter) {
  struct Case {
    std::string_view glob, name;
    bool matches;
  };
  const Case cases[] = {
      {"client-*", "client-web", true}, {"Client-*", "client-web", false}, {"*", "", true},
      {"*", "anything", true},          {"?", "", false},                  {"?", "\xC3\xA9", true},
      {"a*b", "ab", true},              {"a*b", "axxb", true},             {"a*b", "abc", false},
      {"*b*b", "abab", true},           {"a**", "a", true},                {"[ab]", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(route::glob_matches(c.glob, c.name), c.matches) << c.glob << " ~ " << c.name;
}

TEST(Combine, PrefersTheFirstUnroutableThenOneCommonValue) {
  const auto x = Destination::named("x");
  const auto y = Destination::named("y");
  const auto bad = Destination::unroutable("why");
  EXPECT_EQ(Destination::combine({}), Destination::default_workspace());
  EXPECT_EQ(Destination::combine({x, x}), x);
  EXPECT_EQ(Destination::combine({x, Destination::default_workspace()}), Destination::mixed());
  EXPECT_EQ(Destination::combine({x, bad, y, Destination::unroutable("later")}), bad);
  EXPECT_EQ(Destination::mixed().label(), "mixed");
  EXPECT_EQ(bad.label(), "unroutable");
  EXPECT_EQ(x.label(), "x");
}

class Routing : public ::testing::Test {
 protected:
  testing::TempTree dir;
  route::Repos repos;
  AllowlistFile file;
  std::string at(std::string_view name) { return (dir / name).string(); }
  Resolution of(std::string_view name) { return resolve(at(name), file, repos); }
};

TEST_F(Routing, WithoutRoutesOrEntriesEverythingIsDefault) {
  std::filesystem::create_directories(dir / "plain");
  EXPECT_EQ(of("plain"), Resolution{});
}

TEST_F(Routing, TheNearestExplicitRootWinsOverRoutes) {
  testing::make_repo(dir / "r", {{"origin", "git@github.com:acme/r.git"}});
  file.allowed = {at("r")};
  file.workspace = {{at("r"), "team-x"}};
  file.routes = {{.remote_owner = "acme", .workspace = "y"}};
  EXPECT_EQ(of("r/a/b"), (Resolution{.destination = Destination::named("team-x"), .explicit_root = at("r")}));
  file.workspace[at("r")] = "default";
  EXPECT_EQ(of("r/a/b"), (Resolution{.explicit_root = at("r")}));
}

TEST_F(Routing, RoutesDecideByFolderGlobOrRemoteOwner) {
  testing::make_repo(dir / "client-web", {{"origin", "https://ci:tok3n@GitHub.com:443/ACME/web.git"}});
  testing::make_repo(dir / "site", {{"origin", "ssh://git@github.com:22/acme/site.git"}});
  testing::make_repo(dir / "lab", {{"origin", "git@git.lab.example:acme/lab.git"}});
  testing::make_repo(dir / "bare");
  std::filesystem::create_directories(dir / "plain");
  file.routes = {{.folder_glob = "client-*", .workspace = "x"}, {.remote_owner = "acme", .workspace = "y"}};

  EXPECT_EQ(of("client-web"), (Resolution{.destination = Destination::named("x"), .reason = "folder_glob client-*",
                                          .top = at("client-web")}));
  EXPECT_EQ(of("site"), (Resolution{.destination = Destination::named("y"), .reason = "remote_owner acme on github.com",
                                    .top = at("site")}));
  const std::string other_host = "the remote is on git.lab.example, not github.com; a route on that host decides it";
  EXPECT_EQ(of("lab"), (Resolution{.destination = Destination::unroutable(other_host), .reason = other_host,
                                   .top = at("lab")}));
  EXPECT_EQ(of("bare"), (Resolution{.destination = Destination::unroutable("the repository has no remote"),
                                    .reason = "the repository has no remote", .top = at("bare")}));
  const std::string no_checkout = at("plain") + " is not a readable git checkout";
  EXPECT_EQ(of("plain"), (Resolution{.destination = Destination::unroutable(no_checkout), .reason = no_checkout}));

  // A route written for the other host decides its checkouts.
  file.routes.push_back({.remote_owner = "ACME", .host = "git.lab.example", .workspace = "default"});
  EXPECT_EQ(of("lab"), (Resolution{.reason = "remote_owner ACME on git.lab.example", .top = at("lab")}));
}

TEST_F(Routing, ARemoteOwnerRouteNeedsARemoteBeforeLaterGlobs) {
  testing::make_repo(dir / "client-web");
  file.routes = {{.remote_owner = "acme", .workspace = "y"}, {.folder_glob = "client-*", .workspace = "x"}};
  EXPECT_EQ(of("client-web").destination, Destination::unroutable("the repository has no remote"));
  std::swap(file.routes[0], file.routes[1]);
  route::Repos fresh;
  EXPECT_EQ(resolve(at("client-web"), file, fresh).destination, Destination::named("x"));
}

TEST_F(Routing, HivemoorRootsUseTheirOwnFacts) {
  file.routes = {{.remote_owner = "acme", .workspace = "y"}};
  EXPECT_EQ(resolve("hivemoor://acme/site", file, repos),
            (Resolution{.destination = Destination::named("y"), .reason = "remote_owner acme on github.com",
                        .top = "hivemoor://acme/site"}));
  const std::string owner_only = "hivemoor://acme names an organisation, not a repository";
  EXPECT_EQ(resolve("hivemoor://acme", file, repos),
            (Resolution{.destination = Destination::unroutable(owner_only), .reason = owner_only}));
}

TEST_F(Routing, DestinationForCombinesTheWorkingDirectories) {
  file.allowed = {"/r", "/s", "/t"};
  file.workspace = {{"/r", "x"}, {"/s", "x"}, {"/t", "default"}};
  EXPECT_EQ(destination_for(file, repos, {"/r/a", "/s"}), Destination::named("x"));
  EXPECT_EQ(destination_for(file, repos, {"/r/a", "/t"}), Destination::mixed());
}

}  // namespace
}  // namespace velmora::logs
