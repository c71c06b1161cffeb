// `velmora view` of the built binary, driven over raw sockets, with the fake service
// behind its forwarder and a fake browser opener first on PATH.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/background.hpp"
#include "support/fake_service.hpp"
#include "support/raw_http.hpp"
#include "support/run_binary.hpp"
#include "support/temp_tree.hpp"
#include "view/web_files.hpp"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Stands in for the browser opener and records the mode, content and path of the file it is given.
// The path is written last and moved into place by a rename, so a test that can read opener-arg
// finds the complete path there and the other two files already written.
constexpr char kFakeOpener[] = R"(#!/bin/sh
stat -c %a "$1" > "$HOME/opener-mode"
cp "$1" "$HOME/opener-page"
printf '%s\n' "$1" > "$HOME/opener-arg.tmp"
mv "$HOME/opener-arg.tmp" "$HOME/opener-arg"
)";

// The common end of the reply heads that are compared in full. It has no final line break, because
// the head is compared without the blank line that ends it.
constexpr char kSecurityHeaders[] =
    "Cache-Control: no-store\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Cross-Origin-Resource-Policy: same-origin\r\n"
    "Connection: close";

// Gives the digest in the form a Content-Security-Policy hash source needs. A SHA-256 digest has
// 32 bytes, which become 44 base64 characters; EVP_EncodeBlock adds a zero byte, so 45 of the 64
// bytes are used, and its return value leaves that zero byte out.
std::string base64_sha256(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  unsigned char encoded[64];
  const int size = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(size));
}

// Child processes of `parent`, running or ended but not reaped.
int children(pid_t parent) {
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Processes are the entries of /proc whose names are all digits; the others, such as "self",
    // are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto stat = read_text(entry.path() / "stat");
    // A process can end between the listing and this read, so an unreadable file is passed over
    // and not treated as a failure.
    if (!stat) continue;
    // The second field is the program name in parentheses and may itself hold spaces or
    // parentheses, so parsing starts after the last one. From "812 (xdg-open) Z 790 ..." the scan
    // below reads state Z and parent 790.
    const auto close = stat->rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      ++found;
    }
  }
  return found;
}

// Gives each test its own service, home and viewer. start() has to run first, because get() and
// under_token() use the port and run token it reads from the start line. This token is part of the
// URL path and is not the bearer token in VELMORA_TOKEN. The viewer is declared after the service
// and the home, so it is destroyed before them.
struct ViewE2E : ::testing::Test {
  FakeService service;
  TempTree home;
  std::unique_ptr<Background> viewer;
  std::string url;
  std::string token;
  int port = 0;

  void SetUp() override {
    write_text(home / "bin" / "xdg-open", kFakeOpener);
    // Sets the mode to 700; without the execute bit the script could not be started from PATH.
    std::filesystem::permissions(home / "bin" / "xdg-open", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home / "tmp");
  }

  // The fake opener's folder comes first on PATH, so it hides an installed xdg-open. The system
  // folders stay behind it because the script itself needs stat, cp and mv.
  std::map<std::string, std::string> env() const {
    return {{"HOME", home.path().string()},
            {"PATH", (home / "bin").string() + ":/usr/bin:/bin"},
            {"TMPDIR", (home / "tmp").string()},
            {"VELMORA_TOKEN", "tok-view"},
            {"VELMORA_NO_KEYCHAIN", "1"}};
  }

  // Starts the viewer in JSON mode and reads its start line; returns that line.
  std::string start(std::vector<std::string> view_args = {"view", "--no-open"}, std::string api_url = "",
                    std::map<std::string, std::string> environment = {}) {
    // An empty map stands for the default environment, so a test that changes one variable starts
    // from env() and passes the whole map.
    if (environment.empty()) environment = env();
    // The default address ends in a slash, while the redirect tests expect a Location with a
    // single slash before the file name. They therefore also check that the slash is not doubled.
    std::vector<std::string> args = {"--api-url", api_url.empty() ? service.url() + "/" : api_url, "--json"};
    args.insert(args.end(), view_args.begin(), view_args.end());
    viewer = std::make_unique<Background>(VELMORA_BIN, args, environment);
    const auto line = viewer->line();
    // Without a start line, the viewer's standard error goes into the failure message, and the
    // port and token stay unset.
    if (!line) {
      ADD_FAILURE() << "no start line; standard error: " << viewer->errors();
      return "";
    }
    url = nlohmann::json::parse(*line).at("url").get<std::string>();
    std::smatch parts;
    // Fixes the form of the URL: the numeric loopback address, a port, 64 lower-case hex digits
    // and a final slash. The two groups supply the port and the run token.
    static const std::regex kUrl(R"(http://127\.0\.0\.1:(\d+)/([0-9a-f]{64})/)");
    if (!std::regex_match(url, parts, kUrl)) ADD_FAILURE() << "unexpected URL " << url;
    port = std::stoi(parts[1]);
    token = parts[2];
    return *line;
  }

  RawReply get(std::string_view target) { return split_reply(round_trip(port, get_request(port, target))); }
  std::string under_token(std::string_view rest) const { return "/" + token + std::string(rest); }
};

TEST_F(ViewE2E, JsonStartLineAndTheOpenerGetsAPrivateRedirectFileNotTheUrl) {
  const std::string line = start({"view"});
  // Compared as text, so the order of the keys and the absence of spaces are part of the expected
  // output.
  EXPECT_EQ(line, R"({"opened":true,"url":")" + url + R"("})");

  std::optional<std::string> arg;
  // Waits up to 5 seconds (200 times 25 ms) for the opener, which runs as a separate process and
  // may finish after the start line has been printed.
  for (int i = 0; i < 200 && !(arg = read_text(home / "opener-arg")); ++i) std::this_thread::sleep_for(25ms);
  ASSERT_TRUE(arg) << "the opener was not started";
  EXPECT_EQ(arg->find(token), std::string::npos) << "the run token must stay off the opener's command line";
  // The file must lie in the folder named by TMPDIR. The line break in the next check comes from
  // the printf in the script.
  EXPECT_TRUE(arg->starts_with((home / "tmp").string() + "/")) << *arg;
  EXPECT_TRUE(arg->ends_with(".html\n")) << *arg;
  // Only the owner may read the redirect file, since it holds the full URL with the run token.
  EXPECT_EQ(read_text(home / "opener-mode"), "600\n");
  const auto page = read_text(home / "opener-page");
  ASSERT_TRUE(page);
  // The page carries the address twice, once in a "url=" attribute and once in a script call, so
  // both ways of moving on are checked.
  EXPECT_NE(page->find("url=" + url + "\""), std::string::npos) << *page;
  EXPECT_NE(page->find("location.replace(\"" + url + "\")"), std::string::npos) << *page;
  EXPECT_EQ(viewer->errors(), "");
  EXPECT_TRUE(viewer->running());
  // The opener has ended (it wrote its last file); unless reaped it would stay a zombie child.
  int left = 1;
  // Counts again every 20 ms for up to 2 seconds. A child that has ended but was not reaped still
  // has its /proc entry with this parent, so it would keep the count above zero.
  for (int i = 0; i < 100 && left > 0; ++i, std::this_thread::sleep_for(20ms)) left = children(viewer->pid());
  EXPECT_EQ(left, 0) << "the opener is reaped";
}

TEST_F(ViewE2E, AWorkspaceViewForwardsWithThatWorkspacesToken) {
  service.on("GET", "/v1/workspaces/me", Reply::json(200, "{}"));
  auto environment = env();
  // The variable name comes from the workspace name: "team-2" becomes TEAM_2. VELMORA_TOKEN is
  // still set to "tok-view", so the check below also shows that the workspace's own token wins.
  environment["VELMORA_TOKEN_TEAM_2"] = "tok-team";
  start({"view", "--no-open", "--workspace", "team-2"}, "", environment);
  EXPECT_EQ(get(under_token("/v1/workspaces/me")).status, 200);
  const auto seen = service.requests("GET", "/v1/workspaces/me");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-team");
}

TEST_F(ViewE2E, StartLinesInEveryMode) {
  // One way to start the viewer, with the standard output lines and the standard error text it
  // must give. opener_on_path false means that no opener can be found.
  struct Case {
    std::vector<std::string> args;
    bool json;
    bool opener_on_path;
    std::vector<std::string> lines;  // "{url}" stands for the URL
    std::string errors;
  };
  const std::string warning = "could not open a browser; open the URL above. Ctrl-C stops the server.\n";
  // With JSON output a missing opener shows only as "opened":false, with no warning. In text mode
  // the URL line is still printed, but the closing hint is replaced by the warning on standard
  // error.
  const Case cases[] = {
      {{"view", "--no-open"}, true, true, {R"({"opened":false,"url":"{url}"})"}, ""},
      {{"view"}, true, false, {R"({"opened":false,"url":"{url}"})"}, ""},
      {{"view"}, false, true, {"Velmora view: {url}", "Opened in your browser. Ctrl-C stops the server."}, ""},
      {{"view", "--no-open"}, false, true, {"Velmora view: {url}", "Open that URL in a browser. Ctrl-C stops the server."},
       ""},
      {{"view"}, false, false, {"Velmora view: {url}"}, warning},
  };
  for (const auto& c : cases) {
    auto environment = env();
    if (!c.opener_on_path) environment["PATH"] = "/nonexistent";
    std::vector<std::string> args = {"--api-url", service.url()};
    if (c.json) args.push_back("--json");
    args.insert(args.end(), c.args.begin(), c.args.end());
    Background run(VELMORA_BIN, args, environment);
    for (const auto& expected : c.lines) {
      const auto line = run.line();
      ASSERT_TRUE(line) << run.errors();
      static const std::regex kUrl(R"(http://127\.0\.0\.1:\d+/[0-9a-f]{64}/)");
      // The port and token differ in each run, so the URL is replaced by the placeholder before
      // the comparison. The rest of the line must match exactly.
      EXPECT_EQ(std::regex_replace(*line, kUrl, "{url}"), expected);
    }
    // The last start line comes after every warning, so both streams are complete here.
    if (!c.errors.empty()) {
      // The two streams are separate, so a warning may arrive a little after the last line read.
      // The loop waits up to 2 seconds for it, and only where one is expected.
      for (int i = 0; i < 200 && run.errors().empty(); ++i) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(run.errors(), c.errors);
    EXPECT_TRUE(run.running());
  }
}

TEST_F(ViewE2E, StartFailsWithoutAToken) {
  auto environment = env();
  // The workspace variable is not set either, so no token is left for w1. This ends with status 2,
  // unlike the 502 reply for an unreachable service, which only appears once the viewer is
  // running.
  environment.erase("VELMORA_TOKEN");
  RunOptions options;
  options.env = environment;
  const auto result = run_velmora({"--api-url", service.url(), "view", "--no-open", "--workspace", "w1"}, options);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "error: no token for workspace w1 — set VELMORA_TOKEN_W1 or choose it in Velmora for Mac\n");
}

TEST_F(ViewE2E, ExactReplyHeadsOfPageScriptAndForwardedAnswer) {
  service.on("GET", "/v1/workspaces/me", Reply::json(200, R"({"workspace":{"id":"w"}})"));
  start();

  const RawReply page = get(under_token("/"));
  // Captures the text between the script tags. The hash in the policy covers exactly these bytes,
  // so even a changed space inside the tags would make a browser refuse the script.
  static const std::regex kInline("<script>([^<]*)</script>");
  std::smatch inline_script;
  ASSERT_TRUE(std::regex_search(page.body, inline_script, kInline));
  const std::string policy = "default-src 'self'; script-src 'self' 'sha256-" + base64_sha256(inline_script[1].str()) +
                             "'; style-src 'self'; img-src 'self' data:; connect-src 'self'; font-src 'self'; "
                             "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
  EXPECT_EQ(page.head, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                           std::to_string(page.body.size()) + "\r\nContent-Security-Policy: " + policy + "\r\n" +
                           kSecurityHeaders);
  // The served page names "/" plus the run token as its API base, so its calls come back under the
  // token. The next check makes sure that no empty content attribute is left.
  EXPECT_NE(page.body.find(R"(<meta name="vl-api" content="/)" + token + R"(" />)"), std::string::npos);
  EXPECT_EQ(page.body.find(R"(content="")"), std::string::npos);

  const std::string script_name = "assets/vendor/mammoth-1.13.0/mammoth.browser.min.js";
  const RawReply script = get(under_token("/" + script_name));
  // The policy header belongs to the page alone; a script's head goes straight from its length to
  // the common headers.
  EXPECT_EQ(script.head, "HTTP/1.1 200 OK\r\nContent-Type: text/javascript; charset=utf-8\r\nContent-Length: " +
                             std::to_string(script.body.size()) + "\r\n" + kSecurityHeaders);
  // Compares the served script with the file in the installed package, which shows that embedding
  // it changed no byte.
  EXPECT_EQ(script.body, read_text(std::filesystem::path(VELMORA_NODE_MODULES) / "mammoth/mammoth.browser.min.js"));

  const RawReply api = get(under_token("/v1/workspaces/me"));
  // The length is written out: {"workspace":{"id":"w"}} has 24 bytes. The forwarded answer carries
  // the same common headers as the viewer's own files.
  EXPECT_EQ(api.head, "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 24\r\n" +
                          std::string(kSecurityHeaders));
  EXPECT_EQ(api.body, R"({"workspace":{"id":"w"}})");

}

TEST_F(ViewE2E, ExactReplyHeadOfAFont) {
  start();
  const auto files = view::web_files();
  // Takes the first font in the embedded list, so the test does not depend on a font's name.
  // Without one it is skipped, not failed.
  const auto font = std::ranges::find_if(files, [](const auto& f) { return f.name.ends_with(".woff2"); });
  if (font == files.end()) GTEST_SKIP() << "the web folder holds no font";
  const RawReply served = get(under_token("/" + std::string(font->name)));
  EXPECT_EQ(served.head, "HTTP/1.1 200 OK\r\nContent-Type: font/woff2\r\nContent-Length: " +
                             std::to_string(font->data.size()) + "\r\n" + kSecurityHeaders);
  EXPECT_EQ(served.body, font->data);
}

TEST_F(ViewE2E, EveryEmbeddedFileIsServedWithItsBytesAndOnlyByItsExactName) {
  start();
  for (const auto& file : view::web_files()) {
    if (file.name == "brain.html") continue;  // the page answer rewrites its meta tag
    const RawReply reply = get(under_token("/" + std::string(file.name)));
    ASSERT_EQ(reply.status, 200) << file.name;
    // Compared as a plain condition, so a mismatch reports the file name and does not print two
    // whole files.
    EXPECT_TRUE(reply.body == file.data) << file.name;
  }
  // The file is named VENDOR.md. Names are matched with their case, so the same letters in another
  // case give 404.
  EXPECT_EQ(get(under_token("/assets/vendor/VENDOR.MD")).status, 404);
  EXPECT_EQ(get(under_token("/Brain.html")).status, 404);
}

TEST_F(ViewE2E, HostMethodTokenAndPathChecksInTheirOrder) {
  start();
  // A raw request with its expected reply. An empty body means that only the status is compared.
  struct Case {
    std::string request;
    int status;
    std::string body;
  };
  const std::string p = std::to_string(port);
  const std::string good = under_token("/");
  const std::string forbidden = "forbidden: the Host header must name this server";
  // Some requests break two rules to show which check comes first. A POST to a wrong path with a
  // foreign host gives 403, so the host comes before the method; a POST under a wrong token with
  // the right host gives 405, so the method comes before the token. The host name may be localhost
  // in any case with spaces around it, but the port must be present and match. Two Host lines give
  // 400 even when both are right.
  const Case cases[] = {
      {"GET " + good + " HTTP/1.1\r\nHost: evil.example:" + p + "\r\n\r\n", 403, forbidden},
      {"GET " + good + " HTTP/1.1\r\n\r\n", 403, forbidden},
      {"GET " + good + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 403, forbidden},
      {"GET " + good + " HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n", 403, forbidden},
      {"POST /wrong HTTP/1.1\r\nHost: evil.example\r\n\r\n", 403, forbidden},
      {"GET " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 400,
       "bad request"},
      {"GET " + good + " HTTP/1.1\r\nhost:  LOCALHOST:" + p + " \r\n\r\n", 200, ""},
      {"POST " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 405, "method not allowed"},
      {"HEAD " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 405, "method not allowed"},
      {"POST /wrong-token/v1/graph HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 405, "method not allowed"},
      {"GET  " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 400, "bad request"},
      {"GET " + good + " HTTP/2\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 400, "bad request"},
      {"GET " + good + " HTTP/1.1\r\nno colon\r\nHost: 127.0.0.1:" + p + "\r\n\r\n", 400, "bad request"},
      {"GET " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nX: \xff\r\n\r\n", 400, "bad request"},
  };
  // The client stops sending before the blank line.
  RawConnection cut_short(port);
  cut_short.send("GET " + good + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\n");
  // Ends only the sending side, so the server sees the end of the input while the client can still
  // read the reply.
  cut_short.finish_sending();
  EXPECT_EQ(split_reply(cut_short.read_to_end().value_or("")).body, "bad request");

  for (const auto& c : cases) {
    const RawReply reply = split_reply(round_trip(port, c.request));
    EXPECT_EQ(reply.status, c.status) << c.request;
    if (!c.body.empty()) {
      EXPECT_EQ(reply.body, c.body) << c.request;
    }
  }
}

TEST_F(ViewE2E, PathsUnderTheToken) {
  start();
  struct Case {
    std::string target;
    int status;
  };
  // Has the right length and only hex digits, so it can be refused only by comparing it with the
  // real token.
  const std::string wrong(64, 'a');
  // One extra slash directly after the token is accepted, but a doubled slash further in is not.
  // Dot segments and encoded slashes are refused and not resolved, even where the result would
  // name an existing file: /assets/../brain.html gives 404 although /brain.html is served. A token
  // that is one character short or long is a wrong token.
  const Case cases[] = {
      {"/" + token, 200},
      {"/" + token + "/", 200},
      {"/" + token + "/brain.html", 200},
      {"/" + token + "//assets/vendor/VENDOR.md", 200},
      {"/" + token + "x", 404},
      {"/", 404},
      {"/" + wrong + "/", 404},
      {"/" + token.substr(0, 63) + "/", 404},
      {"/" + token + "/assets//vendor/VENDOR.md", 404},
      {"/" + token + "/assets/./vendor/VENDOR.md", 404},
      {"/" + token + "/assets/../brain.html", 404},
      {"/" + token + "/assets/%2e%2e/brain.html", 404},
      {"/" + token + "/assets%2Fvendor%2FVENDOR.md", 404},
      {"/" + token + "/manifest.webmanifest", 404},
      {"/" + token + "/v1/pages/%2e%2e", 404},
      {"/" + token + "/v1/pages/a%2Fb", 404},
      {"/" + token + "/v1/pages/..", 404},
      {"/" + token + "/v1/graph/", 404},
      {"/" + token + "/v1/graph/../search", 404},
      {"/" + token + "/v1/notes", 404},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.target).status, c.status) << c.target;
  EXPECT_TRUE(service.requests().empty()) << "refused paths never reach the service";
}

TEST_F(ViewE2E, PagesOfTheWebApplicationRedirectToTheService) {
  start();
  struct Case {
    std::string rest;
    int status;
    std::string location;
  };
  const std::string api = service.url();
  // A query that does not qualify is left out as a whole, while the redirect still happens:
  // "x=1,2" has a comma and the long one has 1,102 characters, so both go to plain /index.html. An
  // accepted query is copied unchanged, with "%20" still encoded. Only a page name directly under
  // the token, in its exact case, is redirected.
  const Case cases[] = {
      {"/index.html?x=1", 302, api + "/index.html?x=1"},
      {"/wiki.html?slug=a-b%20c&x=*+~", 302, api + "/wiki.html?slug=a-b%20c&x=*+~"},
      {"/index.html", 302, api + "/index.html"},
      {"/index.html?x=1,2", 302, api + "/index.html"},
      {"/index.html?x=" + std::string(1100, 'a'), 302, api + "/index.html"},
      {"/Index.html", 404, ""},
      {"/a/b.html", 404, ""},
  };
  for (const auto& c : cases) {
    const RawReply reply = get(under_token(c.rest));
    EXPECT_EQ(reply.status, c.status) << c.rest;
    if (c.status == 302) {
      // The search includes the line breaks on both sides, so a Location with anything left over
      // after the expected address does not match.
      EXPECT_NE(reply.head.find("\r\nLocation: " + c.location + "\r\n"), std::string::npos) << reply.head;
      EXPECT_EQ(reply.body, "");
    }
  }
}

TEST_F(ViewE2E, RedirectsNeverRepeatTheCredentialsOfTheApiAddress) {
  const std::string api = service.url();  // http://127.0.0.1:<port>
  start({"view", "--no-open"}, "http://admin:pw@" + api.substr(std::string("http://").size()) + "/");
  const RawReply reply = get(under_token("/index.html?x=1"));
  EXPECT_EQ(reply.status, 302);
  EXPECT_NE(reply.head.find("\r\nLocation: " + api + "/index.html?x=1\r\n"), std::string::npos) << reply.head;
  // Looks through the whole head, so the user name and password may not turn up in another header
  // either.
  EXPECT_EQ(reply.head.find("admin"), std::string::npos) << reply.head;
  EXPECT_EQ(reply.head.find("pw@"), std::string::npos) << reply.head;
}

TEST_F(ViewE2E, ForwardsTheFiveReadsWithTheBearerTokenAndRefusesOtherQueries) {
  start();
  // The fake service routes by the decoded path.
  for (const char* path : {"/v1/graph", "/v1/search", "/v1/graph/activity", "/v1/workspaces/me", "/v1/pages/caf\xc3\xa9"}) {
    // Each route answers 200, so a query that was forwarded by mistake would show up as a success
    // and not as a 404 from the service.
    service.on("GET", path, Reply::json(200, R"({"ok":true})"));
  }
  struct Case {
    std::string target;  // path and query after the token
    bool forwarded;
  };
  // Each path has its own parameters: "since" is accepted for the activity but not for the graph,
  // and the workspace and page reads take none. Values must be percent-encoded, so "00%3A00"
  // passes where "00:00" is refused, as are a bare comma and an apostrophe. A trailing "&" is
  // refused too.
  const Case cases[] = {
      {"/v1/graph?project=app&kind=page&limit=2000", true},
      {"/v1/graph?since=1", false},
      {"/v1/search?q=a+b&limit=8", true},
      {"/v1/search?q=a,b", false},
      {"/v1/search?q=it's", false},
      {"/v1/graph/activity?since=2024-01-01T00%3A00%3A00Z", true},
      {"/v1/graph/activity?since=2024-01-01T00:00:00Z", false},
      {"/v1/graph/activity", true},
      {"/v1/workspaces/me", true},
      {"/v1/workspaces/me?x=1", false},
      {"/v1/pages/caf%C3%A9", true},
      {"/v1/pages/caf%C3%A9?rev=2", false},
      {"/v1/graph?limit=1&", false},
  };
  for (const auto& c : cases) {
    // The service keeps the requests of earlier cases, so each case is measured against the count
    // before it: one more if forwarded, the same if refused.
    const auto before = service.requests().size();
    const RawReply reply = get(under_token(c.target));
    if (c.forwarded) {
      EXPECT_EQ(reply.status, 200) << c.target;
      EXPECT_EQ(reply.body, R"({"ok":true})") << c.target;
      const auto seen = service.requests();
      ASSERT_EQ(seen.size(), before + 1) << c.target;
      EXPECT_EQ(seen.back().method, "GET");
      // The target keeps its encoding: "caf%C3%A9" reaches the service in that form, although its
      // route is registered under the decoded name.
      EXPECT_EQ(seen.back().target, c.target) << "forwarded exactly as received";
      EXPECT_EQ(seen.back().header("Authorization"), "Bearer tok-view");
    } else {
      EXPECT_EQ(reply.status, 404) << c.target;
      EXPECT_EQ(reply.body, "not found");
      EXPECT_EQ(service.requests().size(), before) << c.target;
    }
  }
}

TEST_F(ViewE2E, UpstreamStatusesReachThePageAndA401BecomesTheSignInMessage) {
  service.on("GET", "/v1/workspaces/me", Reply::json(401, R"({"error":"token revoked"})"));
  service.on("GET", "/v1/pages/secret", Reply::json(403, R"({"error":"no access"})"));
  service.on("GET", "/v1/graph", Reply{429, "slow down", "text/plain"});
  start();

  const RawReply refused = get(under_token("/v1/workspaces/me"));
  EXPECT_TRUE(refused.head.starts_with("HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json; charset=utf-8\r\n"));
  // The service's own text, "token revoked", is replaced by a message that tells the user what to
  // do. Other errors, like the 403 below, keep their body.
  EXPECT_EQ(refused.body, R"({"error":"not signed in: run `velmora login`"})");
  EXPECT_EQ(service.requests("GET", "/v1/workspaces/me").size(), 1u) << "no retry";

  const RawReply forbidden = get(under_token("/v1/pages/secret"));
  EXPECT_TRUE(forbidden.head.starts_with("HTTP/1.1 403 Forbidden\r\n"));
  EXPECT_EQ(forbidden.body, R"({"error":"no access"})");

  const RawReply busy = get(under_token("/v1/graph"));
  // The status passes through, but the reason is the general word "Error" and the type becomes
  // JSON, although the service sent plain text. The body stays "slow down", so a reader of it
  // can't count on valid JSON.
  EXPECT_TRUE(busy.head.starts_with("HTTP/1.1 429 Error\r\nContent-Type: application/json; charset=utf-8\r\n"))
      << busy.head;
  EXPECT_EQ(busy.body, "slow down");
}

TEST_F(ViewE2E, UnreachableServiceGives502) {
  // The viewer starts although nothing listens at the address; the failure appears only when a
  // read is forwarded.
  start({"view", "--no-open"}, "http://127.0.0.1:" + std::to_string(closed_port()));
  const RawReply reply = get(under_token("/v1/workspaces/me"));
  EXPECT_EQ(reply.status, 502);
  EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 502 Bad Gateway\r\nContent-Type: application/json; charset=utf-8\r\n"));
  const auto body = nlohmann::json::parse(reply.body);
  // Only the start is fixed, since the cause after the colon depends on the system. The body is
  // JSON, like the answers of the service itself.
  EXPECT_TRUE(body.at("error").get<std::string>().starts_with("could not reach the API: ")) << reply.body;
}

TEST_F(ViewE2E, TheThirtyThirdConnectionGets503AndTheOthersAreServed) {
  start();
  std::vector<std::unique_ptr<RawConnection>> held;
  // These connections send nothing yet; an open connection takes a place even before its first
  // byte.
  for (int i = 0; i < 32; ++i) held.push_back(std::make_unique<RawConnection>(port));
  // The listener takes connections in order, so the first 32 hold every place.
  RawConnection extra(port);
  // The extra connection never sends a request, so the refusal must come on connecting and not
  // after a head has been read.
  const auto refused = extra.read_to_end(5s);
  ASSERT_TRUE(refused);
  const RawReply reply = split_reply(*refused);
  EXPECT_TRUE(reply.head.starts_with("HTTP/1.1 503 Service Unavailable\r\n")) << reply.head;
  EXPECT_EQ(reply.body, "busy, try again");

  for (auto& connection : held) connection->send(get_request(port, under_token("/assets/vendor/VENDOR.md")));
  int served = 0;
  // Adds 1 for each status 200. A connection without an answer gives an empty reply and adds
  // nothing, so the total of 32 shows that the refusal cost none of the others its place.
  for (auto& connection : held) served += split_reply(connection->read_to_end().value_or("")).status == 200;
  EXPECT_EQ(served, 32);
  held.clear();
  int status = 0;
  // The server may notice the closed connections a little later, so a 503 is tolerated for a
  // while: up to 100 tries with 20 ms between them.
  for (int i = 0; i < 100 && status != 200; ++i, std::this_thread::sleep_for(20ms)) status = get(under_token("/")).status;
  EXPECT_EQ(status, 200) << "places are given back when connections end";
}

TEST_F(ViewE2E, ClientsThatLeaveMidReplyDoNotStopTheServer) {
  start();
  // A large file, so that a reply is likely still being written when the client leaves.
  const std::string big = under_token("/assets/vendor/mermaid/mermaid-11.17.2.min.js");
  for (int i = 0; i < 8; ++i) {
    RawConnection leaving(port);
    leaving.send(get_request(port, big));
  }  // closed unread: the server's writes fail with a broken pipe
  // Leaves time for the failed writes to happen. By default a write to a closed connection raises
  // SIGPIPE, which would end the whole process, so the viewer must still be running and able to
  // serve the same file.
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(viewer->running());
  EXPECT_EQ(get(big).status, 200);
}

TEST_F(ViewE2E, HeadSizeLimit) {
  start();
  const std::string p = std::to_string(port);
  // 16,384 bytes without the blank line are read on; the head may still end after them.
  std::string start_line = "GET " + under_token("/") + " HTTP/1.1\r\nHost: 127.0.0.1:" + p + "\r\nX-Pad: ";
  // Pads the last header until the head is exactly 16,384 bytes long, whatever the lengths of the
  // token and port.
  std::string exact = start_line + std::string(16'384 - start_line.size(), 'a');
  RawConnection fits(port);
  fits.send(exact);
  // The pause lets the server read the first part alone, so the blank line arrives in a later
  // read.
  std::this_thread::sleep_for(100ms);
  fits.send("\r\n\r\n");
  EXPECT_EQ(split_reply(fits.read_to_end().value_or("")).status, 200);

  RawConnection too_long(port);
  // Adds 17,000 bytes of padding and no blank line, so the server has to refuse on size alone and
  // can't wait for the end of the head.
  too_long.send(start_line + std::string(17'000, 'a'));
  const RawReply reply = split_reply(too_long.read_to_end().value_or(""));
  EXPECT_EQ(reply.status, 400);
  EXPECT_EQ(reply.body, "bad request");
}

TEST_F(ViewE2E, AClientThatTricklesItsHeadIsDroppedWithinTenSeconds) {
  start();
  RawConnection slow(port);
  const std::string request = get_request(port, under_token("/"));
  const auto began = std::chrono::steady_clock::now();
  // Each byte comes well within the per-read time-out; only the whole-head limit ends it.
  std::optional<std::string> answer;
  for (std::size_t i = 0; i < request.size() && !answer; ++i) {
    // A failed send means that the server has already closed the connection; the rest of the
    // request is then pointless.
    if (!slow.send(request.substr(i, 1))) break;
    // Doubles as the pause between bytes: it waits up to a second for the connection to end, so
    // about one byte goes out per second. The path alone holds a 64-character token, so the head
    // can't be complete before the limit.
    answer = slow.read_to_end(1s);
  }
  if (!answer) answer = slow.read_to_end(5s);
  const auto elapsed = std::chrono::steady_clock::now() - began;
  ASSERT_TRUE(answer) << "the connection was not closed";
  EXPECT_EQ(*answer, "") << "dropped without a reply";
  // The lower bound shows that the connection was not dropped early for a slow single read, and
  // the upper bound leaves about 3 seconds of slack after the ten-second limit.
  EXPECT_GE(elapsed, 9s);
  EXPECT_LT(elapsed, 13s);
}

}  // namespace
}  // namespace velmora::testing
