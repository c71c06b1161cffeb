/*
 * Saves a new sign-in while noting the token, list entry and active workspace it displaces, and
 * can later put those back. Saving reads the old state before it writes, and undoing first checks
 * that the stored token is still the one written. The record holds plain values only, so the
 * caller passes a directory to both steps.
 */
#include "kit/accounts/sign_in_save.hpp"

#include <algorithm>

namespace velmora::kit::accounts {
namespace {

std::optional<QString> idOf(const std::optional<SavedWorkspace>& workspace) {
  return workspace ? std::optional<QString>(workspace->id) : std::nullopt;
}

}  // namespace

std::expected<SignInSave, KeychainError> SignInSave::save(WorkspaceDirectory& directory, const QString& token,
                                                          const std::optional<SavedWorkspace>& workspace) {
  SignInSave record;
  record.token_ = token;
  record.workspace_ = workspace;
  // Has to be read ahead of the save below, which changes the active workspace.
  record.replacedActive_ = directory.activeId();
  // An item that cannot be read has nothing that could be put back.
  if (const auto before = directory.tokenItem(idOf(workspace))->read()) record.replacedToken_ = *before;
  if (workspace) {
    for (const SavedWorkspace& saved : directory.workspaces()) {
      if (saved.id == workspace->id) record.replacedEntry_ = saved;
    }
  }
  const TokenResult<void> saved = workspace ? directory.save(token, *workspace, true) : directory.saveUnlabelled(token);
  if (!saved) return std::unexpected(saved.error());
  return record;
}

void SignInSave::undo(WorkspaceDirectory& directory) const {
  const auto item = directory.tokenItem(idOf(workspace_));
  // A missing item reads as an empty optional, which differs from token_ too, so a sign-in removed
  // meanwhile ends the undo with the list and active id untouched.
  const auto held = item->read();
  // Saved over since, or unreadable: whatever is there now is not this save's to take back.
  if (!held || *held != token_) return;
  if (replacedToken_) {
    (void)item->write(*replacedToken_);
  } else {
    (void)item->remove();
  }
  if (!workspace_) {
    // A workspace that is active by now is left as it is.
    if (!directory.activeId()) directory.setActiveId(replacedActive_);
    return;
  }
  std::vector<SavedWorkspace> list = directory.workspaces();
  const auto found = std::find_if(list.begin(), list.end(), [&](const SavedWorkspace& w) { return w.id == workspace_->id; });
  if (found != list.end()) {
    if (replacedEntry_) {
      *found = *replacedEntry_;
    } else {
      list.erase(found);
    }
    directory.setWorkspaces(list);
  }
  // With "a" active before and "b" saved, an active "b" goes back to "a", but a "c" chosen since
  // stays.
  if (directory.activeId() == workspace_->id) directory.setActiveId(replacedActive_);
}

}  // namespace velmora::kit::accounts
