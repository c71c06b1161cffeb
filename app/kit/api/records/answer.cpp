/*
 * Decodes the replies to questions, jobs and notes from JSON into records. Each fromJson reads its
 * fields through one ObjectReader and passes the record to finish, which yields either the record
 * or a failure. The explicit instantiations at the end emit APIClient::decode for these types in
 * this one place.
 */
#include "kit/api/records/answer.hpp"

#include <QStringList>

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

json::Decoded<Answer> Answer::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  // No field is required here, so an object without an answer still decodes, with empty text and
  // no citations.
  return r.finish(Answer{
      .answer = r.valueOr<QString>("answer", {}),
      .citations = r.valueOr<std::vector<Citation>>("citations", {}),
      .status = r.optional<QString>("status"),
      .poll = r.optional<QString>("poll"),
      .retryAfter = r.optional<std::int64_t>("retry_after"),
  });
}

json::Decoded<JobState> JobState::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(JobState{.status = r.required<QString>("status")});
}

QString NoteResult::slug() const {
  // Skipping empty parts makes a trailing slash harmless: "notes/abc/" gives "abc". An id of "/"
  // has no parts at all and is returned whole.
  const QStringList pieces = id.split(u'/', Qt::SkipEmptyParts);
  return pieces.isEmpty() ? id : pieces.last();
}

json::Decoded<NoteResult> NoteResult::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(NoteResult{
      .id = r.required<QString>("id"),
      .url = r.optional<QString>("url"),
      .version = r.optional<std::int64_t>("version"),
      .redacted = r.optional<std::int64_t>("redacted"),
      .unchanged = r.optional<bool>("unchanged"),
  });
}

// The replies these records come in.
template Result<Answer> APIClient::decode<Answer>(const QByteArray&);
template Result<JobState> APIClient::decode<JobState>(const QByteArray&);
template Result<NoteResult> APIClient::decode<NoteResult>(const QByteArray&);

}  // namespace velmora::kit::api
