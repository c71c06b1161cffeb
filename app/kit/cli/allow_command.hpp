#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <vector>

#include "kit/accounts/saved_workspace.hpp"

// The argument lists that opt a folder in to syncing or out of it, and the choice of
// workspace the opt-in dialog offers.
namespace velmora::kit::cli {

struct InvalidWorkspace {
  QString id;
  // "`<id>` is not a workspace id this app can use."
  QString description() const;
  bool operator==(const InvalidWorkspace&) const = default;
};

namespace AllowCommand {
// Every list ends its options with "--" before the path, whatever the path holds.
// "--json" "logs" "allow" "--workspace" ID ["--detail" DETAIL] "--" PATH.
std::expected<QStringList, InvalidWorkspace> allowArguments(const QString& path, const QString& workspace,
                                                           const std::optional<QString>& detail);
// "--json" "logs" "deny" "--" PATH.
QStringList denyArguments(const QString& path);
// 1–128 bytes of ASCII letters, digits, ".", "_" and "-", not starting with "-", and not "auto".
bool isValidWorkspaceID(const QString& id);
// The only signed-in workspace's id; none with none or several.
std::optional<QString> defaultWorkspace(const std::vector<accounts::SavedWorkspace>& signedIn);
// The active workspace first, then the others in order.
std::vector<accounts::SavedWorkspace> pickerOrder(const std::optional<QString>& active,
                                        const std::vector<accounts::SavedWorkspace>& signedIn);
}  // namespace AllowCommand

}  // namespace velmora::kit::cli
