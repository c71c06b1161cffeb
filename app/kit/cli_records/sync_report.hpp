#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

// The app's reading of the one report line of `velmora --json logs sync`. Every member
// is optional with a default; a member of the wrong JSON type makes the report unreadable.
namespace velmora::kit::cli {

struct HeldSessions {
  static constexpr const char* wireName = "HeldSessions";
  // The program's name for the default workspace's sessions: no workspace the user knows.
  static constexpr const char* defaultWorkspace = "default";

  QString workspace;
  std::int64_t sessions = 0;
  bool denied = false;

  // "Sign in to Acme to sync 5 sessions", or "Sign in to sync 5 sessions" for the default workspace.
  QString message() const;
  static json::Decoded<HeldSessions> fromJson(const nlohmann::json& value);
  bool operator==(const HeldSessions&) const = default;
};

struct SyncedSession {
  static constexpr const char* wireName = "SyncedSession";

  struct Totals {
    static constexpr const char* wireName = "Totals";
    std::int64_t inputTokens = 0;
    std::int64_t outputTokens = 0;
    std::int64_t cacheReadTokens = 0;
    std::int64_t cacheCreationTokens = 0;
    std::int64_t reasoningTokens = 0;
    std::optional<double> costUsd;
    static json::Decoded<Totals> fromJson(const nlohmann::json& value);
    bool operator==(const Totals&) const = default;
  };

  struct Note {
    static constexpr const char* wireName = "Note";
    std::optional<QString> slug, project, status, url, error;
    static json::Decoded<Note> fromJson(const nlohmann::json& value);
    bool operator==(const Note&) const = default;
  };

  QString agent;
  QString sessionId;
  QString repo;
  std::vector<QString> models;
  std::int64_t turns = 0;
  std::int64_t toolCalls = 0;
  bool truncated = false;
  QString status;
  std::optional<QString> id;
  std::optional<Totals> totals;
  std::optional<QString> branch;
  std::optional<QString> startedAt;
  std::optional<QString> endedAt;
  std::optional<QString> file;
  std::optional<Note> note;
  std::optional<QString> workspace;

  QString key() const { return agent + u'/' + sessionId; }
  bool isOptedIn() const { return status != u"skipped"; }
  std::int64_t totalTokens() const;
  std::optional<QDateTime> startedDate() const;
  std::optional<QDateTime> endedDate() const;
  // The repository's last path component; "(home)" for the home folder or no repository.
  QString projectName() const;

  static json::Decoded<SyncedSession> fromJson(const nlohmann::json& value);
  bool operator==(const SyncedSession&) const = default;
};

struct SyncReport {
  static constexpr const char* wireName = "SyncReport";

  std::int64_t scanned = 0;
  std::int64_t uploaded = 0;
  std::int64_t unchanged = 0;
  std::int64_t skipped = 0;
  std::int64_t unreadable = 0;
  std::int64_t unparsed = 0;
  std::int64_t redacted = 0;
  bool dryRun = false;
  std::map<QString, std::int64_t> notes;
  std::vector<SyncedSession> sessions;
  std::vector<HeldSessions> skippedNoToken;
  std::vector<HeldSessions> skippedKeychainDenied;  // every element has `denied` set
  std::int64_t skippedUnroutable = 0;

  // The no-token groups, then the keyring-denied groups, each in report order.
  std::vector<HeldSessions> held() const;
  std::int64_t notesWritten() const;
  // "N uploaded · N unchanged · N skipped · N notes written" (a dry run counts would-uploads).
  QString summary() const;

  static json::Decoded<SyncReport> fromJson(const nlohmann::json& value);
  bool operator==(const SyncReport&) const = default;
};

}  // namespace velmora::kit::cli
