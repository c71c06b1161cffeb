#pragma once

#include <QString>

#include <expected>
#include <optional>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::accounts {

// The save of a newly issued sign-in, able to take itself back: a sign-in cancelled, or whose
// server the user left, while the keyring was still saving it (an unlock prompt) must leave
// nothing of itself. Made and undone on the keyring worker.
class SignInSave {
 public:
  // Saves `token` under `workspace`, made active, or as the server's unlabelled sign-in
  // without one, and notes what it replaced.
  static std::expected<SignInSave, KeychainError> save(WorkspaceDirectory& directory, const QString& token,
                                                       const std::optional<SavedWorkspace>& workspace);
  // Puts back what the save replaced, as far as nothing else has changed it since: the
  // token item it wrote (the one before, or none), the saved entry and the active workspace.
  void undo(WorkspaceDirectory& directory) const;

 private:
  QString token_;
  std::optional<SavedWorkspace> workspace_;
  std::optional<QString> replacedToken_;          // what the written item held before
  std::optional<SavedWorkspace> replacedEntry_;   // the saved entry of the same id before
  std::optional<QString> replacedActive_;         // the active workspace before
};

}  // namespace velmora::kit::accounts
