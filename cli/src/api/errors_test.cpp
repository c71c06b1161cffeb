/*
 * Checks how answers of the service become messages and values: which text api_error picks, how
 * the readers weigh status, body and body failure, and where the nesting limit lies. The responses
 * are built by hand, so no test sends a request.
 */
#include "api/errors.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/error_printer.hpp"

namespace velmora::api {
namespace {

TEST(ApiError, BuildsTheMessageFromTheBody) {
  // A page that is not JSON becomes the message whole, trimmed only at its ends; the 5000
  // characters show that it is not cut short.
  const std::string page = "<html><body>" + std::string(5000, 'x') + "</body></html>";
  // The text is sought in error, then message, then title and detail, then the raw body. Blank or
  // non-string members are passed over, and the 401 hint is added only when some text was found.
  const struct {
    std::uint16_t status;
    std::string body, message;
  } cases[] = {
      {401, R"({"error":"token expired"})", "token expired — run `velmora login`"},
      {401, "", "the API answered HTTP 401"},
      {400, R"({"title":"Bad request","detail":"slug taken"})", "Bad request: slug taken"},
      {400, R"({"title":"   ","detail":"slug taken"})", "slug taken"},
      {400, R"({"title":"Bad request"})", "Bad request"},
      {400, R"({"error":"e","message":"m","title":"t"})", "e"},
      {400, R"({"error":{"code":1},"message":"the message"})", "the message"},
      {400, R"({"message":"  padded  "})", "padded"},
      {400, R"({"error":"  ","message":7})", R"({"error":"  ","message":7})"},
      {502, "\n " + page + " \n", page},
      {500, "   ", "the API answered HTTP 500"},
      {500, "bad \xFF byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : cases) {
    const CliError e = api_error(c.status, c.body);
    EXPECT_EQ(e.kind(), CliError::Kind::Api);
    EXPECT_EQ(e.message(), c.message) << c.body;
  }
}

TEST(ReadJson, JudgesStatusThenBody) {
  http::Response ok{200, {}, R"({"a":1})", {}};
  EXPECT_EQ(read_json(ok).value()["a"], 1);

  // An empty body is a good answer for read_bytes but no JSON value, so read_json fails with Other
  // rather than Api, although the status is 2xx.
  http::Response empty{204, {}, "", {}};
  auto e = read_json(empty);
  ASSERT_FALSE(e);
  EXPECT_EQ(e.error().kind(), CliError::Kind::Other);
  EXPECT_TRUE(e.error().message().starts_with("the server's response was not JSON: ")) << e.error().message();
  EXPECT_EQ(read_bytes(empty).value(), "");

  http::Response failed{404, {}, R"({"error":"no such page"})", {}};
  EXPECT_EQ(read_json(failed).error(), CliError::api("no such page"));

  // The body broke off after a 200 head. The failure is judged before the status, so the partial
  // text is not returned as a success.
  http::Response cut{200, {}, "{", http::Failure{http::Failure::Kind::Broken, "connection reset"}};
  EXPECT_EQ(read_bytes(cut).error(), CliError::api("could not reach the API: connection reset"));
}

TEST(ReadJson, RefusesNestingTooDeepToPrint) {
  const auto nested = [](int depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
  };
  // Brackets inside strings do not count, escaped quotes included.
  EXPECT_TRUE(read_json(http::Response{200, {}, nested(512, R"("[[[\"[[[")"), {}}));
  // The 5000 braces sit inside a string, so the depth counted here is 1.
  EXPECT_TRUE(read_json(http::Response{200, {}, R"({"a":")" + std::string(5000, '{') + R"("})", {}}));

  // The brackets are counted before the parser runs, so even this depth ends in a plain error and
  // costs no recursion.
  auto deep = read_json(http::Response{200, {}, nested(200000), {}});
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(),
            CliError::other("the server's response was not JSON: arrays and objects nest more than 512 levels deep"));
  // One level past the limit; the 512 levels above still pass.
  EXPECT_FALSE(parse_json(nested(513), "the token response was not JSON"));
}

}  // namespace
}  // namespace velmora::api
