#include "kit/accounts/saved_workspace.hpp"

namespace velmora::kit {

json::Decoded<SavedWorkspace> SavedWorkspace::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  SavedWorkspace w;
  w.id = r.required<QString>("id");
  w.name = r.required<QString>("name");
  return r.finish(std::move(w));
}

}  // namespace velmora::kit
