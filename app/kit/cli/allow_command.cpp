/*
 * Builds the argument lists for opting a folder in or out, and works out which workspace to offer
 * for the opt-in. The allow list is built only for an id that passes isValidWorkspaceID; a refused
 * id comes back inside the error, which can word itself for display. The functions keep no state,
 * and the picker helpers work on copies of the list they are given.
 */
#include "kit/cli/allow_command.hpp"

#include <algorithm>

namespace velmora::kit::cli {

QString InvalidWorkspace::description() const {
  return u'`' + id + QStringLiteral("` is not a workspace id this app can use.");
}

namespace AllowCommand {

std::expected<QStringList, InvalidWorkspace> allowArguments(const QString& path, const QString& workspace,
                                                           const std::optional<QString>& detail) {
  if (!isValidWorkspaceID(workspace)) return std::unexpected(InvalidWorkspace{workspace});
  QStringList arguments{QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("allow"),
                        QStringLiteral("--workspace"), workspace};
  // An absent detail and an empty one both leave the option out, so "--detail" is never followed
  // by an empty value.
  if (detail && !detail->isEmpty()) arguments << QStringLiteral("--detail") << *detail;
  // The path after "--": a folder named like an option stays a folder.
  arguments << QStringLiteral("--") << path;
  return arguments;
}

QStringList denyArguments(const QString& path) {
  return {QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("deny"), QStringLiteral("--"), path};
}

bool isValidWorkspaceID(const QString& id) {
  // The limit counts UTF-8 bytes, not characters, and the bytes of a non-ASCII letter fail the set
  // below.
  const QByteArray bytes = id.toUtf8();
  // A leading "-" would read as an option wherever the id stands before a "--".
  if (bytes.isEmpty() || bytes.size() > 128 || id == u"auto" || bytes.front() == '-') return false;
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

std::optional<QString> defaultWorkspace(const std::vector<accounts::SavedWorkspace>& signedIn) {
  if (signedIn.size() != 1) return std::nullopt;
  return signedIn.front().id;
}

std::vector<accounts::SavedWorkspace> pickerOrder(const std::optional<QString>& active,
                                        const std::vector<accounts::SavedWorkspace>& signedIn) {
  if (!active) return signedIn;
  const auto found = std::find_if(signedIn.begin(), signedIn.end(),
                                  [&](const accounts::SavedWorkspace& w) { return w.id == *active; });
  if (found == signedIn.end()) return signedIn;
  std::vector<accounts::SavedWorkspace> ordered{*found};
  // Drops every entry with the active id, so active "b" with a, b, b gives b, a.
  std::copy_if(signedIn.begin(), signedIn.end(), std::back_inserter(ordered),
               [&](const accounts::SavedWorkspace& w) { return w.id != *active; });
  return ordered;
}

}  // namespace AllowCommand
}  // namespace velmora::kit::cli
