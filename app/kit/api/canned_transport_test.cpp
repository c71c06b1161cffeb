/*
 * Checks the folder replay mostly through an APIClient, so a canned file passes through file
 * naming, status handling and record decoding before a test sees it. A temporary folder is filled
 * with answer and side files, a call is run to its end with QCoro::waitFor, and the record or
 * Failure is compared. The delay test goes to the transport itself, as it needs the raw status and
 * its own cancel token. The last test checks which transport the launch arguments choose.
 */
#include "kit/api/canned_transport.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "kit/api/api_client.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/api/transport_choice.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/testing/printers.hpp"
#include "support/temp_dir.hpp"

namespace velmora::kit::api {
namespace {

// The file is closed when it goes out of scope, so the bytes are on disk before the next request
// reads them. Truncation lets a second write replace a longer first one. A failed ASSERT leaves
// this helper alone, not the test that called it.
void write(const std::string& folder, const char* name, const QByteArray& bytes) {
  QFile file(QString::fromStdString(folder) + u'/' + QString::fromLatin1(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

class CannedTransportTest : public ::testing::Test {
 protected:
  velmora::testing::TempDir folder;
  APIClient client{QUrl("https://brain.test"), QStringLiteral("tok"),
                   std::make_shared<CannedTransport>(QString::fromStdString(folder.path))};
};

// Empty segments are dropped before the join: "/" leaves none and gives "GET_.json", and the
// doubled and trailing slashes of "//v1//models/main/" leave no extra underscores.
TEST(CannedTransportName, JoinsMethodAndPathSegments) {
  EXPECT_EQ(CannedTransport::fileName("GET", "/v1/pages/welcome"), "GET_v1_pages_welcome.json");
  EXPECT_EQ(CannedTransport::fileName("GET", "/"), "GET_.json");
  EXPECT_EQ(CannedTransport::fileName("PUT", "//v1//models/main/"), "PUT_v1_models_main.json");
}

TEST_F(CannedTransportTest, AnswersAQueryFromThePathsFile) {
  write(folder.path, "GET_v1_pages.json", R"({"pages":[{"slug":"welcome"}]})");
  const auto pages = QCoro::waitFor(client.pages(20));
  ASSERT_TRUE(pages.has_value());
  ASSERT_EQ(pages->size(), 1u);
  EXPECT_EQ(pages->front().slug, "welcome");
}

TEST_F(CannedTransportTest, AMissingFileIsNotFoundNamingIt) {
  const auto me = QCoro::waitFor(client.me());
  ASSERT_FALSE(me.has_value());
  EXPECT_EQ(me.error(), Failure(APIError::notFound("no fixture GET_v1_me.json")));
}

// Opening a FIFO that has no writer would block, so the kind of file is checked before the open
// and the FIFO counts as a missing file.
TEST_F(CannedTransportTest, NeverReadsAFIFO) {
  const std::string fifo = folder.path + "/GET_v1_me.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto me = QCoro::waitFor(client.me());
  ASSERT_FALSE(me.has_value());
  EXPECT_EQ(me.error(), Failure(APIError::notFound("no fixture GET_v1_me.json")));
}

TEST_F(CannedTransportTest, ReadsTheFileAfreshOnEveryRequest) {
  write(folder.path, "GET_v1_pages_a.json", R"({"slug":"a","title":"First"})");
  EXPECT_EQ(QCoro::waitFor(client.page("a"))->displayTitle(), "First");
  write(folder.path, "GET_v1_pages_a.json", R"({"slug":"a","title":"Second"})");
  EXPECT_EQ(QCoro::waitFor(client.page("a"))->displayTitle(), "Second");
}

// The client sends the slug as "a%20b"; the transport decodes the path first, so the file name
// holds a plain space.
TEST_F(CannedTransportTest, ASlugIsFoundByItsDecodedPath) {
  write(folder.path, "GET_v1_pages_a b.json", R"({"slug":"a b"})");
  EXPECT_TRUE(QCoro::waitFor(client.page("a b")).has_value());
}

struct FixtureSideCase {
  const char* name;
  const char* status;  // contents of the .status file; null for none
  bool withBody;
  Failure expected;
};

class FixtureSideFiles : public CannedTransportTest, public ::testing::WithParamInterface<FixtureSideCase> {};

// A valid status stands even without a body file, while an unusable one is dropped and leaves the
// usual 404. So " 500 " is trimmed to 500, "teapot" is no number and "99" lies below 100.
TEST_P(FixtureSideFiles, TheStatusFileSetsTheAnswersStatus) {
  const FixtureSideCase& side = GetParam();
  if (side.withBody) write(folder.path, "GET_v1_pages_a.json", R"({"error":"version 3 is stale"})");
  write(folder.path, "GET_v1_pages_a.json.status", side.status);
  const auto page = QCoro::waitFor(client.page("a"));
  ASSERT_FALSE(page.has_value());
  EXPECT_EQ(page.error(), side.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, FixtureSideFiles,
    ::testing::Values(
        FixtureSideCase{"conflict", "409\n", true, Failure(APIError::conflict("version 3 is stale"))},
        FixtureSideCase{"forbidden_without_body", "403", false,
                        Failure(APIError::forbidden("The server answered HTTP 403"))},
        FixtureSideCase{"server_error", " 500 ", false, Failure(APIError::http(500, "The server answered HTTP 500"))},
        FixtureSideCase{"not_a_status_is_ignored", "teapot", false,
                        Failure(APIError::notFound("no fixture GET_v1_pages_a.json"))},
        FixtureSideCase{"out_of_range_is_ignored", "99", false,
                        Failure(APIError::notFound("no fixture GET_v1_pages_a.json"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CannedTransportTest, TheDelayFileHoldsTheAnswerBackAndACancelEndsTheWait) {
  write(folder.path, "GET_v1_pages_a.json", R"({"slug":"a"})");
  write(folder.path, "GET_v1_pages_a.json.delay", "150");
  CannedTransport transport(QString::fromStdString(folder.path));
  HTTPRequest request;
  request.url = QUrl("https://brain.test/v1/pages/a");

  QElapsedTimer clock;
  clock.start();
  const auto answered = QCoro::waitFor(transport.send(request, async::CancelToken()));
  // The bound sits 50 ms below the delay written, so a timer that fires slightly early still
  // passes.
  EXPECT_GE(clock.elapsed(), 100);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(answered->status, 200);

  async::CancelToken cancel;
  // Copies of a token share its state: cancelling the lambda's copy at 10 ms ends the 150 ms wait
  // of the other.
  QTimer::singleShot(10, [cancel] { cancel.cancel(); });
  const auto cancelled = QCoro::waitFor(transport.send(request, cancel));
  ASSERT_FALSE(cancelled.has_value());
  EXPECT_TRUE(std::holds_alternative<Cancelled>(cancelled.error()));
}

TEST(TransportChoice, TheFixtureOptionPicksTheFolderReplay) {
  const auto fixtures = chooseTransport({"VelmoraBar", "--api-fixtures", "/tmp/fixtures"});
  EXPECT_NE(dynamic_cast<CannedTransport*>(fixtures.get()), nullptr);
  EXPECT_NE(dynamic_cast<NetworkTransport*>(chooseTransport({"VelmoraBar"}).get()), nullptr);
  // An option with no folder after it falls back to the network.
  EXPECT_NE(dynamic_cast<NetworkTransport*>(chooseTransport({"VelmoraBar", "--api-fixtures"}).get()), nullptr);
}

}  // namespace
}  // namespace velmora::kit::api
