/*
 * Maps each update error to the sentence shown to the user; only the Server text makes use of the
 * HTTP status, and for the others the argument is ignored.
 */
#include "kit/update/update_error.hpp"

namespace velmora::kit::update {

QString updateErrorText(UpdateError error, int status) {
  switch (error) {
    case UpdateError::Server:
      // A status of 503 gives "(HTTP 503)"; a caller that leaves out the status gets "(HTTP 0)".
      return QStringLiteral("GitHub returned an error (HTTP %1). Try again later.").arg(status);
    case UpdateError::NoBundleIdentifier:
      return QStringLiteral("This build of Velmora cannot update itself. Install a release from the website instead.");
    case UpdateError::BadChecksumFile:
      return QStringLiteral("The release's checksum file is unreadable, so the update was not installed.");
    case UpdateError::ChecksumMismatch:
      return QStringLiteral(
          "The downloaded file does not match its published checksum, so nothing was installed. Try the download again.");
    // Despite the name, the text speaks of an archive that could not be opened, not of a mount.
    case UpdateError::MountFailed:
      return QStringLiteral("The update archive could not be opened.");
    case UpdateError::WrongApp:
      return QStringLiteral("The downloaded archive does not contain this version of Velmora, so nothing was installed.");
    case UpdateError::VersionMismatch:
      return QStringLiteral("The downloaded app is not the version the release names, so nothing was installed.");
    case UpdateError::Signature:
      return QStringLiteral("The downloaded app failed its code signature check, so nothing was installed.");
    case UpdateError::Signer:
      return QStringLiteral(
          "The downloaded app is not signed by the same developer as this app, so nothing was installed.");
    case UpdateError::CopyFailed:
      return QStringLiteral(
          "The update could not be copied next to the installed app. Check that its folder is writable.");
    case UpdateError::Helper:
      return QStringLiteral("The update helper could not start, so the app was not replaced.");
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers that
  // check enum switches can warn when a new enumerator lacks a text.
  return {};
}

}  // namespace velmora::kit::update
