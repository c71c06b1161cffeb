/*
 * Reads saved workspaces back from JSON, singly or as a list. A bad element does not stop the
 * list: the good ones are kept and `intact` is cleared.
 */
#include "kit/accounts/saved_workspace.hpp"
#include "kit/json/read.hpp"

#include "kit/json/parse.hpp"

namespace velmora::kit::accounts {

json::Decoded<SavedWorkspace> SavedWorkspace::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  SavedWorkspace w;
  w.id = r.required<QString>("id");
  w.name = r.required<QString>("name");
  return r.finish(std::move(w));
}

SavedWorkspaceList SavedWorkspaceList::decode(const QByteArray& data) {
  SavedWorkspaceList list;
  // No data is an empty list, not a damaged one.
  if (data.isEmpty()) return list;
  const auto parsed = json::parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
  if (!parsed || !parsed->is_array()) {
    list.intact = false;
    return list;
  }
  for (const auto& element : *parsed) {
    if (auto workspace = SavedWorkspace::fromJson(element)) {
      list.valid.push_back(std::move(*workspace));
    } else {
      // Of three elements with one unreadable, two end up in `valid`.
      list.intact = false;
    }
  }
  return list;
}

}  // namespace velmora::kit::accounts
