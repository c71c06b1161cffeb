/*
 * Checks how replies become errors, how errors compare, and what the scrubber masks. The two
 * larger tests are tables: each row holds an input and the complete expected value, and one loop
 * runs them all. Scrubbing is tested both directly and through `APIError::from`, so a change to
 * the masking rules can fail tests in either group. The length test builds its bodies by
 * repetition to land exactly on the limit and then just past it.
 */
#include "kit/api/api_error.hpp"

#include <gtest/gtest.h>

#include "kit/api/scrub.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

// Taken from the scrubber itself, so the expected texts follow if the mask's characters change.
const QString bullets = QString::fromUtf8(Scrub::mask);

QString repeated(const QString& piece, int times) {
  QString out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// One reply and the whole error it should give; comparing complete errors checks kind, status and
// message at once.
struct FromCase {
  const char* name;
  int status;
  QByteArray body;
  APIError expected;
};

TEST(APIErrorFrom, TakesTheServersMessageInItsOrder) {
  // At 1013 characters the page is far over the limit, so the generic sentence is expected in its
  // place.
  const QByteArray html = "<html>" + QByteArray(1000, 'x') + "</html>";
  // The 400 and 422 rows vary the body to walk through the fallbacks, while the 401, 403, 404 and
  // 409 rows also pin the kinds that drop their status.
  const std::vector<FromCase> cases = {
      {"error trimmed", 404, R"({"error":"  page not found \n"})", APIError::notFound("page not found")},
      {"error not a string", 400, R"({"error":42,"message":"Bad slug"})", APIError::http(400, "Bad slug")},
      {"empty error", 400, R"({"error":"  ","message":"Bad slug"})", APIError::http(400, "Bad slug")},
      {"title and detail", 422, R"({"title":"Invalid","detail":"slug taken"})",
       APIError::http(422, "Invalid: slug taken")},
      {"detail alone", 422, R"({"detail":"slug taken"})", APIError::http(422, "slug taken")},
      {"title alone", 422, R"({"title":"Invalid"})", APIError::http(422, "Invalid")},
      {"html page", 500, html, APIError::http(500, "The server answered HTTP 500")},
      {"plain words", 502, "Bad Gateway\n", APIError::http(502, "Bad Gateway")},
      {"empty 401", 401, "", APIError::unauthorized("The server answered HTTP 401")},
      {"conflict message", 409, R"({"message":"Version conflict"})", APIError::conflict("Version conflict")},
      {"forbidden", 403, R"({"error":"No"})", APIError::forbidden("No")},
      {"list is plain text", 400, R"(["a"])", APIError::http(400, R"(["a"])")},
      {"bare value is plain text", 400, "42", APIError::http(400, "42")},
      {"invalid UTF-8", 400, "bad \xff byte", APIError::http(400, QStringLiteral("bad \uFFFD byte"))},
      {"2xx given to it", 200, "", APIError::http(200, "The server answered HTTP 200")},
      {"scrubbed", 500, R"({"error":"refused token=abc123"})", APIError::http(500, "refused token=" + bullets)},
  };
  for (const FromCase& c : cases) {
    // Names the row in a failure message; without it, all rows would fail at the same line with
    // nothing to tell them apart.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(APIError::from(c.status, c.body), c.expected);
  }
}

// The limit counts what a reader sees, not storage: 300 of the emoji sequences take 1500 UTF-16
// units and 3300 UTF-8 bytes, yet must be kept.
TEST(APIErrorFrom, KeepsABodyOfAtMost300UserPerceivedCharacters) {
  const QString combining = QStringLiteral("e\u0301");           // two code points, one character
  const QString emoji = QStringLiteral("\U0001F469\u200D\U0001F4BB");  // a ZWJ sequence, one character
  // "a." rather than "a": a long run of letters would be masked as token-like.
  for (const QString& piece : {QStringLiteral("a."), combining, emoji}) {
    SCOPED_TRACE(piece.toStdString());
    // "a." is two characters, so 150 copies make 300; the other pieces are one character each and
    // need 300 copies.
    const int count = piece == u"a." ? 150 : 300;
    const QString fits = repeated(piece, count);
    EXPECT_EQ(APIError::from(503, fits.toUtf8()).errorDescription(), fits);
    // Goes over by exactly one character: a lone "a" makes 301, where another "a." would make 302
    // and skip the edge.
    const QString tooLong = fits + (piece == u"a." ? QStringLiteral("a") : piece);
    EXPECT_EQ(APIError::from(503, tooLong.toUtf8()).errorDescription(), "The server answered HTTP 503");
  }
}

// Each inequality changes one thing only: first the status, then the kind, with the message held
// equal.
TEST(APIErrorValues, CompareByCaseAndPayload) {
  EXPECT_EQ(APIError::http(400, "x"), APIError::http(400, "x"));
  EXPECT_NE(APIError::http(400, "x"), APIError::http(401, "x"));
  EXPECT_NE(APIError::notFound("x"), APIError::conflict("x"));
  EXPECT_TRUE(APIError::unauthorized("x").isUnauthorized());
  EXPECT_FALSE(APIError::forbidden("x").isUnauthorized());
  EXPECT_EQ(APIError::http(418, "teapot").errorDescription(), "teapot");
}

struct ScrubCase {
  const char* name;
  QString input;
  QString expected;
};

TEST(Scrub, MasksSecretsAndKeepsWhatIntroducesThem) {
  // These two lengths sit on either side of the edge for a bare run of letters: 40 is masked, 39
  // is kept.
  const QString hex40 = QString(40, u'a');
  const QString hex39 = QString(39, u'a');
  // Many rows pair a masked text with a near miss that must stay. After "Bearer", the eight
  // characters of "abcdefgh" are masked but the seven of "abc1234" are not. Surroundings count
  // too: the 40-letter run is masked between spaces, yet kept after a slash, before ".json" or
  // when joined to "é".
  const std::vector<ScrubCase> cases = {
      {"bearer header", "Authorization: Bearer abcdefgh123", "Authorization: Bearer " + bullets},
      {"bearer keeps its case and spacing", "BEARER\t  abcdefgh", "BEARER\t  " + bullets},
      {"short bearer value", "Bearer abc1234", "Bearer abc1234"},
      {"bearer value ends at a quote", R"(Bearer abcdefgh1"rest)", "Bearer " + bullets + R"("rest)"},
      {"token=", "url?token=s3cr3t&x=1", "url?token=" + bullets},
      {"token : with spaces", "token  :  s3cr3t and more", "token  :  " + bullets + " and more"},
      {"longer key ending in token", "refresh_token: abc def", "refresh_token: " + bullets + " def"},
      {"api token field", "API_TOKEN=xyz", "API_TOKEN=" + bullets},
      {"personal token", "use vlm_AbC-12_z now", "use " + bullets + " now"},
      {"personal token inside a word", "xvlm_abc", "xvlm_abc"},
      {"40 between spaces", "key " + hex40 + " end", "key " + bullets + " end"},
      {"39 kept", "key " + hex39 + " end", "key " + hex39 + " end"},
      {"40 after a slash", "/objects/" + hex40, "/objects/" + hex40},
      {"40 before a file extension", hex40 + ".json", hex40 + ".json"},
      {"40 joined to a longer word", hex40 + "é", hex40 + "é"},
      {"quoted JSON key", R"({"access_token": "abc.def/ghi", "scope": "read"})",
       R"({"access_token": ")" + bullets + R"(", "scope": "read"})"},
      {"quoted JSON key with an escape", R"({"id_token":"a\"b"})", R"({"id_token":")" + bullets + R"("})"},
      {"nothing to mask", "All good: 3 pages.", "All good: 3 pages."},
      {"the mask itself", bullets, bullets},
      {"empty", "", ""},
  };
  for (const ScrubCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the full text, so a row also fails if the scrubber alters the spacing, letter case
    // or words around the secret.
    EXPECT_EQ(Scrub::text(c.input), c.expected);
  }
}

}  // namespace
}  // namespace velmora::kit::api
