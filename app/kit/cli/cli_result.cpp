/*
 * Words how a finished run ended, and prefers the program's own error line to that wording.
 */
#include "kit/cli/cli_result.hpp"

#include <velmora_token_vars/token_vars.hpp>

#include "kit/cli/cli_output.hpp"

namespace velmora::kit::cli {

QString CLIResult::endText(const QString& program) const {
  if (signalled) return program + QStringLiteral(" was ended by signal ") + QString::number(status);
  return program + QStringLiteral(" exited with status ") + QString::number(status);
}

bool CLIResult::foundAnotherSync() const {
  // After a signal `status` holds the signal's number, which must not be compared with an exit
  // status.
  return !signalled && status == velmora_token_vars::kAnotherSyncStatus;
}

QString CLIResult::failureMessage() const { return CLIOutput::firstErrorLine(standardError).value_or(endText()); }

}  // namespace velmora::kit::cli
