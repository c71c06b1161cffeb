// `velmora logs sync` reading sessions on several worker threads gives exactly what one gives:
// the same reports, ledger, uploads and notes, byte for byte and in the same order.
#include <filesystem>
#include <string>
#include <vector>

#include "sync_home.hpp"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

// Everything a run shows the user, the service and the next run.
struct Observed {
  int dry_status = 0;
  std::string dry_text;
  int first_status = 0;
  std::string first_json;
  std::string second_json;
  std::string ledger;
  std::vector<std::string> uploads;  // target, then body, of each upload in order
  std::vector<std::string> notes;

  friend bool operator==(const Observed&, const Observed&) = default;
};

class SyncOnWorkers : public SyncHome {
 protected:
  void SetUp() override {
    SyncHome::SetUp();
    for (int i = 0; i < 30; ++i) {
      const std::string id = fmt::format("c-{:02}", i);
      // Some carry secrets to redact; some are large enough to be cut to the size cap.
      std::string prompt = fmt::format("Fix step {} of the build", i);
      if (i % 3 == 0) prompt += " with AKIA" "IOSFODNN7EXAMPLE and alice@example.com";
      if (i % 7 == 0) prompt += std::string(400000, static_cast<char>('a' + i % 26));
      add_claude(id, i % 4 == 3 ? other : app, prompt, fmt::format("Done {}.", i));
    }
    for (int i = 0; i < 8; ++i) add_codex(fmt::format("x-{:02}", i), i % 2 ? app : other);
    write_text(claude_file("not-utf8"), "{\"type\":\"user\",\"message\":\"\xff\xfe\"}\n");
    write_text(claude_file("no-session"), "{}\n");
    allow(app);
  }

  Observed observe(const std::string& workers) {
    fs::remove(ledger);
    sources = 0;
    notes = 0;
    const std::size_t uploads_before = uploads().size();
    const std::size_t notes_before = note_requests().size();
    const std::map<std::string, std::string> extra = {{"VELMORA_SYNC_WORKERS", workers}};

    Observed seen;
    const auto dry = velmora({"logs", "sync", "--dry-run"}, extra);
    seen.dry_status = dry.status;
    seen.dry_text = dry.out + dry.err;
    const auto first = velmora({"--json", "logs", "sync"}, extra);
    seen.first_status = first.status;
    seen.first_json = first.out + first.err;
    seen.second_json = velmora({"--json", "logs", "sync"}, extra).out;
    seen.ledger = read_text(ledger).value_or("");
    const auto sent = uploads();
    for (std::size_t i = uploads_before; i < sent.size(); ++i) {
      seen.uploads.push_back(sent[i].target);
      seen.uploads.push_back(sent[i].body);
    }
    const auto written = note_requests();
    for (std::size_t i = notes_before; i < written.size(); ++i) seen.notes.push_back(written[i].body);
    return seen;
  }
};

TEST_F(SyncOnWorkers, EveryWorkerCountGivesTheOneWorkerRunByteForByte) {
  const Observed one = observe("1");
  ASSERT_EQ(one.first_status, 0) << one.first_json;
  ASSERT_EQ(one.uploads.size(), 2u * (23 + 4));
  ASSERT_FALSE(one.notes.empty());
  EXPECT_NE(one.first_json.find("\"unreadable\":1"), std::string::npos) << one.first_json;
  EXPECT_NE(one.second_json.find("\"unchanged\":27"), std::string::npos) << one.second_json;

  for (const char* workers : {"4", "2", "7"}) {
    SCOPED_TRACE(workers);
    const Observed many = observe(workers);
    EXPECT_EQ(many.dry_status, one.dry_status);
    EXPECT_EQ(many.dry_text, one.dry_text);
    EXPECT_EQ(many.first_status, one.first_status);
    EXPECT_EQ(many.first_json, one.first_json);
    EXPECT_EQ(many.second_json, one.second_json);
    EXPECT_EQ(many.ledger, one.ledger);
    EXPECT_EQ(many.uploads, one.uploads);
    EXPECT_EQ(many.notes, one.notes);
  }
}

}  // namespace
}  // namespace velmora::testing
