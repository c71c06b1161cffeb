/*
 * Compares whole heads as exact strings, so a moved, missing or added header fails as surely as a
 * wrong value. It also checks the JSON body and the reason phrases.
 */
#include "view/reply.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "view/web_files.hpp"

namespace velmora::view {
namespace {

// The part every head ends with, whatever the status, including the blank line.
constexpr char kTail[] =
    "Cache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\nCross-Origin-Resource-Policy: same-origin\r\nConnection: close\r\n\r\n";

TEST(ViewReply, HeadersInTheirFixedOrder) {
  EXPECT_EQ(reply_head(Reply::text(404, "not found")),
            std::string("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 9\r\n") +
                kTail);
  // Location comes after the length and before the shared tail, and the empty body still states
  // its length.
  EXPECT_EQ(reply_head(Reply::redirect("https://x/index.html?a=1")),
            std::string("HTTP/1.1 302 Found\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\n"
                        "Location: https://x/index.html?a=1\r\n") +
                kTail);
  // The policy is taken from page_security_policy, so this checks its place in the head and not
  // its wording.
  EXPECT_EQ(reply_head(Reply{200, "text/html; charset=utf-8", "<p>", std::nullopt}),
            std::string("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 3\r\n"
                        "Content-Security-Policy: ") +
                std::string(page_security_policy()) + "\r\n" + kTail);
  const Reply json = Reply::json(502, nlohmann::json{{"error", "é"}});
  EXPECT_EQ(json.body, R"({"error":"é"})");
  EXPECT_EQ(json.content_type, "application/json; charset=utf-8");
}

TEST(ViewReply, ReasonPhrases) {
  // The last two codes are absent from the switch and must reach its default.
  const std::pair<std::uint16_t, const char*> cases[] = {
      {200, "OK"},           {302, "Found"},     {400, "Bad Request"},
      {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"},
      {405, "Method Not Allowed"}, {500, "Internal Server Error"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"}, {429, "Error"}, {201, "Error"},
  };
  for (const auto& [status, phrase] : cases) EXPECT_EQ(reason_phrase(status), phrase) << status;
}

}  // namespace
}  // namespace velmora::view
