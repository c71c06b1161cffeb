// `velmora mcp` over pipes: the built binary against the fake service.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// Feeds lines of JSON-RPC to the built `velmora mcp` and compares the lines it writes, its exit
// status and the HTTP requests that reach a fake service. SetUp registers the canned replies, mcp
// runs one process over a given input, and run_table sends a whole table of cases through one such
// process. Answers and requests are matched to cases by position, so a case has to declare what it
// causes, and an undeclared answer or request surfaces as a mismatch or a leftover. Tests that
// need another input source, address or output start the program themselves.
constexpr char kToken[] = "tok-mcp";

// The API request one line must cause.
struct Sent {
  // These pointers own nothing, so what they point to must outlive the table; the cases pass
  // string literals.
  const char* method;
  const char* target;  // path and query as sent
  const char* body;
};

// The two optionals are independent: a refused call has an answer but no request, and a
// notification has neither. Leaving out sent claims that no request is made.
struct ToolCase {
  const char* name;
  std::string line;                   // without its line end
  std::optional<std::string> answer;  // the expected answer line; none when nothing may be written
  std::optional<Sent> sent = std::nullopt;
};

// Returns the pieces that end in a line break, without it. "a\nb" gives just "a" and records a
// failure, since start stops at 2 while the size is 3; empty text gives no lines and passes.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "output ends without a line break";
  return lines;
}

// The JSON reader's wording of a fault is its own: only the text before it is promised.
std::string with_reader_wording_masked(std::string line) {
  // For a line holding "parse error: xyz" the text from x up to the closing quote becomes a single
  // ellipsis, which is what the tables expect. A line with neither prefix comes back unchanged.
  for (const std::string_view prefix : {"parse error: ", "the server's response was not JSON: "}) {
    const auto start = line.find(prefix);
    if (start == std::string::npos) continue;
    const auto from = start + prefix.size();
    // The scan stops at the first unescaped quote: a backslash takes the next character with it,
    // so \" inside the message does not end it. If that steps past the end of the line, replace
    // clamps the length.
    auto end = from;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    line.replace(from, end - from, "…");
  }
  return line;
}

struct McpE2E : ::testing::Test {
  FakeService service;
  TempDir home;

  void SetUp() override {
    // The query text picks the reply, so a table case can provoke a server failure, an expired
    // token or a non-JSON body without changing the service. The lookup is not checked for a miss,
    // so a search request has to carry q.
    service.on("GET", "/v1/search", [](const Recorded& request) {
      const auto q = request.params.find("q")->second;
      if (q == "boom") return Reply::json(500, R"({"error":"boom"})");
      if (q == "expired") return Reply::json(401, R"({"error":"token expired"})");
      if (q == "html") return Reply::json(200, "<html>");
      return Reply::json(200, R"({"results":[{"slug":"deploys","title":"Deploys"}]})");
    });
    // Registered under the decoded path, while the request is expected on the wire as
    // /v1/pages/a%20b%2Fc: the slash in the slug must be escaped to stay part of one name.
    service.on("GET", "/v1/pages/a b/c", Reply::json(200, R"({"markdown":"# A\n\nbody","slug":"a b/c"})"));
    // Here markdown is a number, so there is no page text to give and the tool is expected to
    // return the whole JSON object as text.
    service.on("GET", "/v1/pages/raw", Reply::json(200, R"({"markdown":5,"slug":"raw"})"));
    service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"n1","url":"https://w/n1"})"));
    service.on("POST", "/v1/pages/mcp", [](const Recorded& request) {
      // Reading a missing member of a const json value with [] is undefined, so params and
      // arguments must be present. That holds for calls without arguments because the program
      // relays an empty object for them, which gives an empty subject and the default reply.
      const auto call = nlohmann::json::parse(request.body);
      const auto subject = call["params"]["arguments"].value("subject", "");
      // The failure travels inside a reply with status 200, so the program has to look into the
      // body to notice it.
      if (subject == "missing") return Reply::json(200, R"({"error":{"code":-32000,"message":"no such entity"}})");
      if (subject == "broken") {
        return Reply::json(200, R"({"result":{"content":[{"text":"tool blew up","type":"text"}],"isError":true}})");
      }
      return Reply::json(
          200,
          R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"brief \u001b[31mred","type":"text"}],"structuredContent":{"v":1}}})");
    });
  }

  RunResult mcp(const std::string& input, std::map<std::string, std::string> extra_env = {},
                std::vector<std::string> global = {}) {
    RunOptions options = mcp_options();
    // Assignment replaces a default of the same name, which is how a test can blank VELMORA_TOKEN.
    for (auto& [name, value] : extra_env) options.env[name] = value;
    options.input = input;
    // The slash added to the address must not be doubled when a path is joined to it: the expected
    // targets begin with a single one, as in /v1/search.
    std::vector<std::string> argv = {"--api-url", service.url() + "/"};
    // Global flags such as --json go before the subcommand.
    argv.insert(argv.end(), global.begin(), global.end());
    argv.push_back("mcp");
    return run_velmora(argv, options);
  }

  // The token comes from the environment with the keychain switched off, and both the home and the
  // working directory are the temporary one, so the developer's own login and files should not
  // decide a result.
  RunOptions mcp_options() const {
    RunOptions options;
    options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", kToken}, {"VELMORA_NO_KEYCHAIN", "1"}};
    options.cwd = home.path;
    return options;
  }

  // Feeds every case's line to one process and checks each answer and API request in order.
  // Runs every case's line through one program and compares answers and API requests in
  // order; the failure names each case that differs.
  ::testing::AssertionResult run_table(const std::vector<ToolCase>& cases) {
    std::string input;
    // A case's line must hold no line break of its own, or it would count as two lines and shift
    // the answers. The CRLF case brings just the carriage return.
    for (const auto& c : cases) input += c.line + "\n";
    const RunResult run = mcp(input);
    std::string problems;
    // Collects differences instead of stopping, so one run reports as many failing cases as it
    // can.
    const auto differ = [&problems](const std::string& what, const std::string& seen, const std::string& wanted) {
      if (seen != wanted) problems += what + ":\n  seen   " + seen + "\n  wanted " + wanted + "\n";
    };
    differ("exit status", std::to_string(run.status), "0");
    differ("standard error", run.err, "");

    const auto answers = lines_of(run.out);
    // Read after the process has ended, so the list is complete before it is compared.
    const auto requests = service.requests();
    std::size_t next_answer = 0;
    std::size_t next_request = 0;
    for (const auto& c : cases) {
      if (c.answer) {
        // Once the answers run out there is nothing left to compare, so this returns at once, with
        // the differences gathered so far in front.
        if (next_answer == answers.size()) return ::testing::AssertionFailure() << problems << c.name << ": no answer";
        // Taken by position, not by id. An unexpected answer to an earlier case therefore shifts
        // the ones after it, and the first case reported may be the one following the culprit.
        differ(std::string(c.name) + " answer", with_reader_wording_masked(answers[next_answer++]), *c.answer);
      }
      if (c.sent) {
        if (next_request == requests.size())
          return ::testing::AssertionFailure() << problems << c.name << ": no API request";
        const auto& seen = requests[next_request++];
        differ(std::string(c.name) + " method", seen.method, c.sent->method);
        differ(std::string(c.name) + " target", seen.target, c.sent->target);
        differ(std::string(c.name) + " body", seen.body, c.sent->body);
        differ(std::string(c.name) + " authorization", seen.header("Authorization"), std::string("Bearer ") + kToken);
      }
    }
    // A case that expects silence is not checked in the loop; this count catches it. With three
    // answers written and two claimed, it reports 1 against 0. The subtraction cannot wrap, since
    // the index stops at the size.
    differ("answers nobody asked for", std::to_string(answers.size() - next_answer), "0");
    differ("API requests nobody asked for", std::to_string(requests.size() - next_request), "0");
    if (problems.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problems;
  }
};

TEST_F(McpE2E, ProtocolMethodsAndLinesThatGetNoAnswer) {
  // A message without an id gets no answer, even for ping, while the same method with an id does.
  // An unknown, absent or non-string method is -32601, and text that does not parse is -32700 with
  // a null id, since no id could be read. Nesting of 100000 arrays must end in that error too and
  // not exhaust the stack. Blank lines are skipped, with U+3000 counted as white space, and an
  // array or bare value is dropped silently. The version answered is 2024-11-05 although the
  // client asks for 2099-01-01.
  EXPECT_TRUE(run_table({
      {"initialize", R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2099-01-01"}})",
       R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},"protocolVersion":"2024-11-05","serverInfo":{"name":"velmora","version":"0.1.7"}}})"},
      {"initialized notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt},
      {"initialized with an id", R"({"jsonrpc":"2.0","id":2,"method":"notifications/initialized"})",
       R"({"id":2,"jsonrpc":"2.0","result":{}})"},
      {"ping", R"({"jsonrpc":"2.0","id":3,"method":"ping"})", R"({"id":3,"jsonrpc":"2.0","result":{}})"},
      {"ping as a notification", R"({"jsonrpc":"2.0","method":"ping"})", std::nullopt},
      {"resources", R"({"id":4,"method":"resources/list"})",
       R"({"error":{"code":-32601,"message":"method not found: resources/list"},"id":4,"jsonrpc":"2.0"})"},
      {"prompts", R"({"id":5,"method":"prompts/list"})",
       R"({"error":{"code":-32601,"message":"method not found: prompts/list"},"id":5,"jsonrpc":"2.0"})"},
      {"no method", R"({"id":6})",
       R"({"error":{"code":-32601,"message":"method not found: "},"id":6,"jsonrpc":"2.0"})"},
      {"method not a string", R"({"id":7,"method":7})",
       R"({"error":{"code":-32601,"message":"method not found: "},"id":7,"jsonrpc":"2.0"})"},
      {"not JSON", "hello", R"({"error":{"code":-32700,"message":"parse error: …"},"id":null,"jsonrpc":"2.0"})"},
      {"cut short", R"({"id":8,"method":"ping")",
       R"({"error":{"code":-32700,"message":"parse error: …"},"id":null,"jsonrpc":"2.0"})"},
      {"nested too deep to echo", R"({"id":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       R"({"error":{"code":-32700,"message":"parse error: …"},"id":null,"jsonrpc":"2.0"})"},
      {"empty line", "", std::nullopt},
      {"white space only", " \t \u3000 ", std::nullopt},
      {"batch", R"([{"id":9,"method":"ping"}])", std::nullopt},
      {"a bare value", "42", std::nullopt},
      {"line ending in CRLF", "{\"id\":10,\"method\":\"ping\"}\r", R"({"id":10,"jsonrpc":"2.0","result":{}})"},
      {"members other than id, method and params ignored", R"({"jsonrpc":"1.0","id":11,"method":"ping","x":[1]})",
       R"({"id":11,"jsonrpc":"2.0","result":{}})"},
  }));
}

TEST_F(McpE2E, IdsOfEveryJsonTypeComeBackByteForByte) {
  // These values would change if they were parsed and written again. 18446744073709551615 is the
  // largest unsigned 64-bit integer and the next one no longer fits; -9223372036854775809 is one
  // below the signed minimum; 1E+2, -0.0 and 1.50 would lose their spelling. Null is listed
  // because an id that is present but null still asks for an answer.
  const char* ids[] = {"0",
                       "-3",
                       "1.5",
                       "18446744073709551615",
                       "18446744073709551616",
                       "-9223372036854775809",
                       "123456789012345678901234567890",
                       "-0",
                       "-0.0",
                       "1.0",
                       "1E+2",
                       R"("a\"b\u00e9")",
                       "null",
                       "true",
                       "false",
                       "[]",
                       R"([1,"x",null])",
                       "{}",
                       R"({"k":{"z":1,"a":[true, 1.50]}})"};
  std::vector<ToolCase> cases;
  for (const char* id : ids) {
    // The spaces around the id in the request are not part of the value and must not come back,
    // whereas the space inside [true, 1.50] must.
    cases.push_back({id, std::string(R"({"method":"ping","id": )") + id + " }",
                     R"({"id":)" + std::string(id) + R"(,"jsonrpc":"2.0","result":{}})"});
  }
  // The reader keeps the last of a repeated member, however its name is written.
  cases.push_back({"repeated id", R"({"id":1,"method":"ping","\u0069d":-0})", R"({"id":-0,"jsonrpc":"2.0","result":{}})"});
  // Error answers follow the same rule as results: 1e2 must not turn into 100.0.
  cases.push_back({"id in an error", R"({"id":1e2,"method":"x"})",
                   R"({"error":{"code":-32601,"message":"method not found: x"},"id":1e2,"jsonrpc":"2.0"})"});
  EXPECT_TRUE(run_table(cases));
}

// The refusal carries a null id although the id stands at the very start of the long line. The
// rest of that line has to be skipped up to its line break, so that the ping after it is answered
// as usual.
TEST_F(McpE2E, ALineOverSixteenMebibytesIsRefusedWithoutBeingKept) {
  // Written a piece at a time and read from the file: the program starts with the test's
  // memory, so the test must not hold the line itself.
  RunOptions options = mcp_options();
  options.input_file = home.path + "/input";
  {
    // The stream lives in its own block so that it is flushed and closed before the program opens
    // the file.
    std::ofstream input(*options.input_file, std::ios::binary);
    input << R"({"id":1,"method":"ping","pad":")";
    // 1 << 20 is 1048576 bytes; twenty of them make 20 MiB, clearly over the limit of 16.
    const std::string mebibyte(1 << 20, 'x');
    for (int i = 0; i < 20; ++i) input << mebibyte;
    input << R"("})" << "\n" << R"({"id":2,"method":"ping"})" << "\n";
  }
  const RunResult run = run_velmora({"--api-url", service.url(), "mcp"}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lines_of(run.out),
            (std::vector<std::string>{
                R"({"error":{"code":-32700,"message":"request line too long"},"id":null,"jsonrpc":"2.0"})",
                R"({"id":2,"jsonrpc":"2.0","result":{}})"}));
#ifndef __SANITIZE_ADDRESS__  // the sanitizer keeps freed memory and adds its own
  // The bound is 65536 KiB, which is 64 MiB for the whole process at its peak.
  EXPECT_LT(run.peak_rss_kib, 64 * 1024);
#endif
}

// The answer is compared byte for byte, so a changed description, property or tool order must be
// changed here as well. The adjacent literals join into one line. The id is a string here, and
// brain_facts is the one tool that requires no argument.
TEST_F(McpE2E, ToolsListGivesTheFiveToolsInOrder) {
  EXPECT_TRUE(run_table(
      {{"tools/list", R"({"id":"list","method":"tools/list"})",
        R"({"id":"list","jsonrpc":"2.0","result":{"tools":[)"
        R"({"description":"Search the team brain and get matching pages. Pages holding every word of the query come first; otherwise pages holding enough of its words; otherwise the answer is no confident match. Session transcripts are left out unless include_sessions is true.","inputSchema":{"properties":{"include_sessions":{"type":"boolean"},"limit":{"type":"integer"},"project":{"type":"string"},"query":{"type":"string"}},"required":["query"],"type":"object"},"name":"brain_search"},)"
        R"({"description":"A cited brief for a task in a repository: the sections of the pages that mention it, under a size cap, with the facts it is about.","inputSchema":{"properties":{"include_sessions":{"type":"boolean"},"repo":{"type":"string"},"task":{"type":"string"}},"required":["repo","task"],"type":"object"},"name":"brain_context_for"},)"
        R"({"description":"What is true about an entity, now or as of a date (YYYY, YYYY-MM or YYYY-MM-DD), with the history of earlier values.","inputSchema":{"properties":{"as_of":{"type":"string"},"attribute":{"type":"string"},"subject":{"type":"string"}},"required":[],"type":"object"},"name":"brain_facts"},)"
        R"({"description":"Read a wiki page's Markdown by slug.","inputSchema":{"properties":{"slug":{"type":"string"}},"required":["slug"],"type":"object"},"name":"brain_page"},)"
        R"({"description":"Add a note to the brain.","inputSchema":{"properties":{"body":{"type":"string"},"project":{"type":"string"}},"required":["body"],"type":"object"},"name":"brain_note"})"
        R"(]}})"}}));
}

// The search answer of the fake, as the text of a tool result.
constexpr char kSearchResult[] =
    R"({"content":[{"text":"{\"results\":[{\"slug\":\"deploys\",\"title\":\"Deploys\"}]}","type":"text"}]})";

// The result is spliced in as it stands, so it must be compact JSON with its members in the order
// the program writes them. ok(1, "{}") gives {"id":1,"jsonrpc":"2.0","result":{}}.
std::string ok(int id, const std::string& result) {
  return R"({"id":)" + std::to_string(id) + R"(,"jsonrpc":"2.0","result":)" + result + "}";
}

// A tool that fails still yields a successful JSON-RPC response; the failure shows in isError. The
// text must already be escaped for JSON.
std::string tool_error(int id, const std::string& text) {
  return ok(id, R"({"content":[{"text":")" + text + R"(","type":"text"}],"isError":true})");
}

// For calls refused before any tool runs. The error member comes before id because the members are
// written in alphabetical order.
std::string rpc_error(int id, int code, const std::string& message) {
  return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message + R"("},"id":)" +
         std::to_string(id) + R"(,"jsonrpc":"2.0"})";
}

// params is raw JSON, not necessarily an object: the cases also pass null.
std::string tool_call(int id, const std::string& params) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":)" + params + "}";
}

TEST_F(McpE2E, ToolCallsTheirRequestsResultsAndErrors) {
  // Searches are GET requests, so the expected body is empty.
  const auto search = [](const char* target) { return Sent{"GET", target, ""}; };
  // The relayed body has id 1 whatever id the client used: case 22 sends id 1 to the service and
  // is answered with 22, so the service's own id must not reach the client.
  const auto relay = [](const char* body) { return Sent{"POST", "/v1/pages/mcp", body}; };
  // Malformed calls end as RPC errors without a request, and a slug of .. is refused as a tool
  // error, also without one. A search argument of the wrong kind is dropped and the search still
  // runs: limits 5.0, -1, "5" and 4294967296 vanish, while 4294967295, the largest unsigned 32-bit
  // value, is kept. Relayed tools differ: context passes even "yes" for include_sessions and the
  // unknown n through unchanged. Failures from the service become tool errors, with a hint to log
  // in added for status 401.
  std::vector<ToolCase> cases = {
      {"no params", R"({"id":1,"method":"tools/call"})", rpc_error(1, -32602, "tools/call needs params")},
      {"params null", tool_call(2, "null"), rpc_error(2, -32602, "tools/call needs a tool name")},
      {"params without a name", tool_call(3, R"({"arguments":{}})"),
       rpc_error(3, -32602, "tools/call needs a tool name")},
      {"name not a string", tool_call(4, R"({"name":5})"), rpc_error(4, -32602, "tools/call needs a tool name")},
      {"unknown tool", tool_call(5, R"({"name":"brain_everything"})"),
       rpc_error(5, -32601, "unknown tool: brain_everything")},
      {"empty tool name", tool_call(6, R"({"name":""})"), rpc_error(6, -32601, "unknown tool: ")},
      {"search without a query", tool_call(7, R"({"name":"brain_search"})"),
       rpc_error(7, -32602, "brain_search needs a query")},
      {"search with a number as query", tool_call(8, R"({"name":"brain_search","arguments":{"query":5}})"),
       rpc_error(8, -32602, "brain_search needs a query")},
      {"page without a slug", tool_call(9, R"({"name":"brain_page","arguments":{"project":"web"}})"),
       rpc_error(9, -32602, "brain_page needs a slug")},
      {"note without a body", tool_call(10, R"({"name":"brain_note","arguments":"body"})"),
       rpc_error(10, -32602, "brain_note needs a body")},
      {"search with every argument",
       tool_call(
           11,
           R"({"name":"brain_search","arguments":{"query":"deploy plan","project":"web","limit":5,"include_sessions":true}})"),
       ok(11, kSearchResult), search("/v1/search?q=deploy%20plan&project=web&limit=5&include_sessions=true")},
      {"search limit 5.0 dropped", tool_call(12, R"({"name":"brain_search","arguments":{"query":"d","limit":5.0}})"),
       ok(12, kSearchResult), search("/v1/search?q=d")},
      {"search limit -1 dropped", tool_call(13, R"({"name":"brain_search","arguments":{"query":"d","limit":-1}})"),
       ok(13, kSearchResult), search("/v1/search?q=d")},
      {"search limit 2^32 dropped",
       tool_call(14, R"({"name":"brain_search","arguments":{"query":"d","limit":4294967296}})"), ok(14, kSearchResult),
       search("/v1/search?q=d")},
      {"search limit as text dropped",
       tool_call(15, R"({"name":"brain_search","arguments":{"query":"d","limit":"5","project":7}})"),
       ok(15, kSearchResult), search("/v1/search?q=d")},
      {"search limit 2^32-1 kept",
       tool_call(16, R"({"name":"brain_search","arguments":{"query":"d","limit":4294967295}})"), ok(16, kSearchResult),
       search("/v1/search?q=d&limit=4294967295")},
      {"search include_sessions as text",
       tool_call(17, R"({"name":"brain_search","arguments":{"query":"d","include_sessions":"true"}})"),
       ok(17, kSearchResult), search("/v1/search?q=d")},
      {"page gives its Markdown and ignores the project",
       tool_call(18, R"({"name":"brain_page","arguments":{"slug":"a b/c","project":"web"}})"),
       ok(18, R"({"content":[{"text":"# A\n\nbody","type":"text"}]})"), Sent{"GET", "/v1/pages/a%20b%2Fc", ""}},
      {"page whose markdown is no text", tool_call(19, R"({"name":"brain_page","arguments":{"slug":"raw"}})"),
       ok(19, R"({"content":[{"text":"{\"markdown\":5,\"slug\":\"raw\"}","type":"text"}]})"),
       Sent{"GET", "/v1/pages/raw", ""}},
      {"page named by a dot piece sends nothing", tool_call(29, R"({"name":"brain_page","arguments":{"slug":".."}})"),
       tool_error(29, "`..` cannot be used as a name: in a request path it would address another resource")},
      {"note with a project",
       tool_call(20, R"({"name":"brain_note","arguments":{"body":"ship it","project":"web","slug":"x"}})"),
       ok(20, R"({"content":[{"text":"{\"id\":\"n1\",\"url\":\"https://w/n1\"}","type":"text"}]})"),
       Sent{"POST", "/v1/notes", R"({"body":"ship it","project":"web"})"}},
      {"note without a project", tool_call(21, R"({"name":"brain_note","arguments":{"body":"ship it"}})"),
       ok(21, R"({"content":[{"text":"{\"id\":\"n1\",\"url\":\"https://w/n1\"}","type":"text"}]})"),
       Sent{"POST", "/v1/notes", R"({"body":"ship it"})"}},
      {"facts without arguments relay the empty object", tool_call(22, R"({"name":"brain_facts"})"),
       ok(22, R"({"content":[{"text":"brief \u001b[31mred","type":"text"}],"structuredContent":{"v":1}})"),
       relay(R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{},"name":"brain_facts"}})")},
      {"context relays its arguments unchanged",
       tool_call(
           23,
           R"({"name":"brain_context_for","arguments":{"task":"t","repo":"r","include_sessions":"yes","n":[1.5]}})"),
       ok(23, R"({"content":[{"text":"brief \u001b[31mred","type":"text"}],"structuredContent":{"v":1}})"),
       relay(
           R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"include_sessions":"yes","n":[1.5],"repo":"r","task":"t"},"name":"brain_context_for"}})")},
      {"service error status", tool_call(24, R"({"name":"brain_search","arguments":{"query":"boom"}})"),
       tool_error(24, "boom"), search("/v1/search?q=boom")},
      {"expired token", tool_call(25, R"({"name":"brain_search","arguments":{"query":"expired"}})"),
       tool_error(25, "token expired — run `velmora login`"), search("/v1/search?q=expired")},
      {"answer that is not JSON", tool_call(26, R"({"name":"brain_search","arguments":{"query":"html"}})"),
       tool_error(26, "the server's response was not JSON: …"), search("/v1/search?q=html")},
      {"service tool error", tool_call(27, R"({"name":"brain_facts","arguments":{"subject":"missing"}})"),
       tool_error(27, "no such entity"),
       relay(
           R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"subject":"missing"},"name":"brain_facts"}})")},
      {"service tool result marked isError",
       tool_call(28, R"({"name":"brain_facts","arguments":{"subject":"broken"}})"), tool_error(28, "tool blew up"),
       relay(
           R"({"id":1,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"subject":"broken"},"name":"brain_facts"}})")},
  };
  // The ids are just labels for reading a failure: 29 stands between 19 and 20, and matching goes
  // by position in the table.
  EXPECT_TRUE(run_table(cases));
}

TEST_F(McpE2E, ServesARequestBeforeInitializeAndEndsWithTheInput) {
  // No initialize comes first: the server keeps no handshake state that a tool call would depend
  // on.
  const RunResult run = mcp(tool_call(1, R"({"name":"brain_search","arguments":{"query":"d"}})") + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, ok(1, kSearchResult) + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(service.requests().size(), 1u);

  // Input that ends at once is a normal end, not an error.
  const RunResult nothing = mcp("");
  EXPECT_EQ(nothing.status, 0) << nothing.err;
  EXPECT_EQ(nothing.out, "");
}

TEST_F(McpE2E, InvalidUtf8EndsTheCommandAfterAnsweringEveryEarlierLine) {
  // The byte 0xff occurs nowhere in valid UTF-8. It needs an ordinary literal, because a raw
  // string would keep \xff as four plain characters.
  const std::string input =
      R"({"id":1,"method":"ping"})"
      "\n"
      R"({"id":2,"method":"tools/call","params":{"name":"brain_search","arguments":{"query":"d"}}})"
      "\n"
      "{\"id\":3,\"method\":\"ping\",\"x\":\"\xff\"}\n"
      R"({"id":4,"method":"ping"})"
      "\n";
  const RunResult run = mcp(input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, ok(1, "{}") + "\n" + ok(2, kSearchResult) + "\n");
  EXPECT_EQ(run.err, "error: could not read stdin: the input is not valid UTF-8\n");
}

TEST_F(McpE2E, JsonFlagChangesNothingButTheErrorLine) {
  // The second line is the single byte 0xc0, also impossible in UTF-8, so both runs answer one
  // ping and then fail.
  const std::string input = std::string(R"({"id":1,"method":"ping"})") + "\n\xc0\n";
  const RunResult plain = mcp(input);
  const RunResult json = mcp(input, {}, {"--json"});
  EXPECT_EQ(json.status, plain.status);
  EXPECT_EQ(json.out, plain.out);
  // Standard output is JSON either way, so the flag can only alter how the final error on standard
  // error is written.
  EXPECT_EQ(json.err, R"({"error":"could not read stdin: the input is not valid UTF-8"})"
                      "\n");
}

TEST_F(McpE2E, WithoutATokenNothingIsReadOrSent) {
  // An empty token counts as unset. Ping needs no token, yet it goes unanswered, which shows that
  // the login is checked before the input is served.
  const RunResult run = mcp(R"({"id":1,"method":"ping"})"
                            "\n",
                            {{"VELMORA_TOKEN", ""}});
  // A missing login exits with 2, apart from the 1 used for input and output failures.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "error: not logged in — no default token was passed to this run (VELMORA_TOKEN is unset and "
            "VELMORA_NO_KEYCHAIN=1); choose the default workspace in Velmora for Mac\n");
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(McpE2E, AnUnreachableServiceIsAToolError) {
  // Started directly because the mcp helper always passes the fake service's address.
  RunOptions options;
  options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", kToken}};
  options.input = tool_call(1, R"({"name":"brain_page","arguments":{"slug":"x"}})") + "\n";
  const RunResult run = run_velmora({"--api-url", "http://127.0.0.1:" + std::to_string(closed_port()), "mcp"}, options);
  // The failure belongs to one call, so the session carries on and ends normally with 0.
  EXPECT_EQ(run.status, 0) << run.err;
  const auto answer = nlohmann::json::parse(run.out);
  EXPECT_EQ(answer["result"]["isError"], true);
  // Just the start is compared, since what follows is the wording of the underlying network error.
  EXPECT_TRUE(answer["result"]["content"][0]["text"].get<std::string>().starts_with("could not reach the API: "))
      << run.out;
  // The token must not leak into an answer that describes a failed request.
  EXPECT_EQ(run.out.find(kToken), std::string::npos);
}

TEST_F(McpE2E, AnOutputFailureEndsTheCommand) {
  RunOptions options;
  options.env = {{"HOME", home.path}, {"VELMORA_TOKEN", kToken}};
  options.input = std::string(R"({"id":1,"method":"ping"})") + "\n" + R"({"id":2,"method":"ping"})" + "\n";
  // On Linux, writes to /dev/full fail with "no space left". The shell is there for the
  // redirection; the program and address arrive as $0 and $1, so they need no quoting inside the
  // script, and exec makes the exit status the program's own.
  const RunResult run = run_program(
      "/bin/sh", {"-c", "exec \"$0\" --api-url \"$1\" mcp >/dev/full", VELMORA_BIN, service.url()}, options);
  // Answers that could not be delivered must not pass as success, even though both pings were
  // valid.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: could not flush stdout: No space left on device\n");
}

}  // namespace
}  // namespace velmora::testing
