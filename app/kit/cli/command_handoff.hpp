#pragma once

#include <QString>
#include <QStringList>

#include "kit/cli/cli_environment.hpp"

// Which tokens a velmora command is handed: only the commands that reach the server get any.
namespace velmora::kit::cli {

enum class CLIHandoffKind {
  Login,          // no hand-off: `login` keeps what it inherits
  NoTokens,       // the hand-off's switches and address, every token variable removed
  AllWorkspaces,  // every signed-in workspace (`logs sync`)
  DefaultOnly,    // the default workspace only (`jobs run`)
};

namespace CommandHandoff {
// From the argument list, leading options (such as "--json") skipped; unknown commands get every token.
CLIHandoffKind kindOf(const QStringList& arguments);
// The child's whole environment for `arguments`.
Environment environment(const Environment& base, const QString& apiURL, const accounts::WorkspaceDirectory& directory,
                        const QStringList& arguments);
}  // namespace CommandHandoff

}  // namespace velmora::kit::cli
