/*
 * Compares reading a session record that is valid JSON with one whose Windows paths break JSON
 * escaping and need repair. Both cases share one timed routine: it decodes an API reply, then
 * parses the record held as text in the reply's body. The reply is built once, before timing
 * starts.
 */
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/api/records/sources.hpp"

namespace {

using velmora::kit::api::APIClient;
using velmora::kit::api::SourceDetail;

// A session record of about `bytes` bytes; with `windowsPaths`, every turn holds a
// C:\Users path written with single backslashes, so the first reading fails.
std::string sessionBody(std::size_t bytes, bool windowsPaths) {
  std::string turns;
  // The size is tested before a turn is added, so the turns end up to one turn over the target.
  for (int i = 0; turns.size() < bytes; ++i) {
    if (i > 0) turns += ',';
    // Raw literals keep each backslash. JSON has no \U escape, so C:\Users is invalid, while \n in
    // the other text is a valid one.
    const std::string text = windowsPaths ? R"(edited C:\Users\dev\project\src\main.rs and ran the tests again)"
                                          : R"(edited /home/dev/project/src/main.rs and ran the tests\nagain)";
    turns += R"({"role":"assistant","at":"2026-01-02T03:04:05Z","model":"m","text":")" + text +
             R"(","tool_calls":[{"name":"shell","input":"cargo test","output":"ok. 12 passed","exit_code":0}]})";
  }
  return R"({"schema_version":1,"agent":"claude_code","session_id":"s","repo":"r","models":["m"],"turns":[)" + turns +
         "]}";
}

QByteArray sourceReply(bool windowsPaths) {
  // dump escapes the body, so the outer reply stays valid JSON and decoding it restores the single
  // backslashes. Only the inner record is malformed.
  const nlohmann::json reply = {{"id", "src_1"}, {"kind", "agent_log"}, {"body", sessionBody(1 << 20, windowsPaths)}};
  return QByteArray::fromStdString(reply.dump());
}

void decodeWithRecord(benchmark::State& state, bool windowsPaths) {
  const QByteArray reply = sourceReply(windowsPaths);
  for (auto _ : state) {
    auto detail = APIClient::decode<SourceDetail>(reply);
    auto record = detail->sessionRecord();
    // A missing record marks the benchmark as failed, so a quick failure cannot pass for a fast
    // result.
    if (!record) state.SkipWithError("no record");
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * reply.size());
}

void BM_SourceDetailSessionRecord(benchmark::State& state) { decodeWithRecord(state, false); }
void BM_SourceDetailSessionRecordRepaired(benchmark::State& state) { decodeWithRecord(state, true); }

}  // namespace

BENCHMARK(BM_SourceDetailSessionRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceDetailSessionRecordRepaired)->Unit(benchmark::kMillisecond);
