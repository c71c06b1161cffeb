#pragma once

#include <QString>

namespace velmora::kit::update {

// Why a check or an install failed, each with the one text the user sees.
enum class UpdateError {
  Server,  // carries an HTTP status
  NoBundleIdentifier,
  BadChecksumFile,
  ChecksumMismatch,
  MountFailed,
  WrongApp,
  VersionMismatch,
  Signature,
  Signer,
  CopyFailed,
  Helper,
};

QString updateErrorText(UpdateError error, int status = 0);

namespace UpdateText {
inline constexpr const char* rateLimited = "GitHub is limiting update checks right now. Try again in a little while.";
inline constexpr const char* noConnection =
    "Could not reach GitHub to check for updates. Check your internet connection and try again.";
inline constexpr const char* didNotQuit =
    "Velmora did not quit, so the update was not installed. Close its windows and try again.";
inline constexpr const char* moveToUpdate = "Move Velmora to ~/.local/opt/Velmora to update.";
}  // namespace UpdateText

}  // namespace velmora::kit::update
