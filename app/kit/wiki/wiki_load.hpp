#pragma once

#include <QString>

#include <optional>

namespace velmora::kit::wiki {

// The state of one of the Wiki page's requests. Numbered for QML.
enum class LoadState { Idle = 0, Loading = 1, Loaded = 2, Failed = 3 };

// A request's state with the value it loaded or the text it failed with.
template <class T>
struct Load {
  LoadState state = LoadState::Idle;
  std::optional<T> value;  // only when loaded
  QString message;         // only when failed

  static Load idle() { return {}; }
  static Load loading() { return {LoadState::Loading, std::nullopt, {}}; }
  static Load loaded(T loadedValue) { return {LoadState::Loaded, std::move(loadedValue), {}}; }
  static Load failed(QString failure) { return {LoadState::Failed, std::nullopt, std::move(failure)}; }

  bool isLoaded() const { return state == LoadState::Loaded; }
  friend bool operator==(const Load&, const Load&) = default;
};

}  // namespace velmora::kit::wiki
