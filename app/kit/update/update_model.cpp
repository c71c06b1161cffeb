#include "kit/update/update_model.hpp"

namespace velmora::kit::update {

bool UpdateModel::mayCheck() const {
  switch (state_) {
    case State::Idle:
    case State::UpToDate:
    case State::Available:
    case State::Failed:
      return true;
    default:
      return false;
  }
}

void UpdateModel::checkForUpdates() {
  if (mayCheck()) emit checkRequested();
}

void UpdateModel::setState(State state, std::optional<QString> offered) {
  state_ = state;
  offeredRelease_ = std::move(offered);
  emit changed();
}

}  // namespace velmora::kit::update
