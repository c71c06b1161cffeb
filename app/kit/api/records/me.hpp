#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

// A workspace as the user reads it: its name and, in parentheses, its id; the id alone
// when it has no name.
QString labelOfWorkspace(const QString& name, const QString& id);

// Who is signed in, to which workspace, with what credential. Strict throughout.
struct Me {
  struct Workspace {
    QString id;
    QString name;
    std::optional<QString> avatarURL;

    static constexpr const char* wireName = "Workspace";
    static json::Decoded<Workspace> fromJson(const nlohmann::json& value);
    friend bool operator==(const Workspace&, const Workspace&) = default;
  };

  struct Principal {
    struct Owner {
      QString id;
      QString name;

      static constexpr const char* wireName = "Owner";
      static json::Decoded<Owner> fromJson(const nlohmann::json& value);
      friend bool operator==(const Owner&, const Owner&) = default;
    };

    QString kind;  // "agent" marks an agent
    QString id;
    QString name;
    std::optional<QString> displayName;
    std::optional<QString> avatarURL;
    std::optional<QString> role;
    std::optional<Owner> onBehalfOf;

    static constexpr const char* wireName = "Principal";
    static json::Decoded<Principal> fromJson(const nlohmann::json& value);
    friend bool operator==(const Principal&, const Principal&) = default;
  };

  struct Credential {
    QString kind;
    std::optional<QString> prefix;
    std::optional<std::vector<QString>> scopes;

    static constexpr const char* wireName = "Credential";
    static json::Decoded<Credential> fromJson(const nlohmann::json& value);
    friend bool operator==(const Credential&, const Credential&) = default;
  };

  Workspace workspace;
  Principal principal;
  Credential credential;

  QString principalLabel() const;
  QString workspaceLabel() const { return labelOfWorkspace(workspace.name, workspace.id); }
  // The principal's avatar made absolute against `base`.
  std::optional<QUrl> avatarURL(const QUrl& relativeTo) const;

  static constexpr const char* wireName = "Me";
  static json::Decoded<Me> fromJson(const nlohmann::json& value);
  friend bool operator==(const Me&, const Me&) = default;
};

}  // namespace velmora::kit::api
