// What the tray menu shows of the sync controller, and the menu choices it carries out.
#include "kit/files/settings_file.hpp"
#include "kit/platform/url_opener.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/program/server_address.hpp"
#include "kit/tray/tray_menu.hpp"

namespace velmora::kit::sync_control {

// Fills `input` from the model's present fields and changes nothing in the model. Lists are
// cleared before they are filled, so the same input can be filled again; settingsProblem is left
// as the caller set it when the options name no settings file.
void BarModel::fillMenu(tray::MenuInput& input, const QDateTime& now, const QLocale& locale) const {
  input.phase = state_.phase;
  input.lastSyncLine = state_.lastSyncLine(now, locale);
  input.lastSummary = state_.lastReport ? std::optional<QString>(state_.lastReport->summary()) : std::nullopt;
  input.errorHint = state_.errorHint();
  input.syncNotice = state_.notice();
  input.paused = paused_;
  input.pendingFiles = pendingFiles_;
  input.held.clear();
  for (const cli::HeldSessions& group : held_) input.held << group.message();
  // A sign-in the keyring keeps from us, or one too long to use, is no missing sign-in.
  input.needsSignIn = !signInBlock_ && (state_.needsSignIn || signedOut_);
  // While a block is set, needsSignIn above is false even if the last sync asked for a sign-in, so
  // the menu gets the problem instead of a plain request.
  input.signInProblem = signInBlock_ ? std::optional<QString>(signInBlock_->text()) : std::nullopt;
  input.signInProblemLine = signInBlock_ ? std::optional<QString>(signInBlock_->line()) : std::nullopt;
  input.signingIn = signingIn_;
  input.loginCode = loginPrompt_ ? std::optional<QString>(loginPrompt_->userCode) : std::nullopt;
  input.canReopenSignInPage = loginPrompt_ && loginPrompt_->openURL().has_value();
  input.projects.clear();
  for (const cli::SyncedProject& project : projects_) {
    input.projects.push_back({project.name(), project.displayPath(options_.home), project.path});
  }
  input.projectsError = projectsError_;
  // The same test that perform makes before it opens a page, so the menu can know beforehand
  // whether those choices will do anything.
  input.webServer = program::isWebAddress(serverURL());
  input.liveSync = liveSync_;
  input.autoSync = autoSync_;
  input.notifications = notifications_;
  input.launchAtLogin = launchAtLogin_;
  input.launchAtLoginError = launchAtLoginError_;
  input.cliPathLabel = cliPathLabel();
  if (options_.settingsFile) input.settingsProblem = options_.settingsFile->problemInBrief();
}

// True means the choice was taken up here, not that its work succeeded or has ended: a sync, for
// one, may only be queued.
bool BarModel::perform(const tray::MenuCommand& command) {
  using Kind = tray::MenuCommand::Kind;
  switch (command.kind) {
    case Kind::SyncNow:
      // No files asks for a full sync, and true marks it as the user's own request; the timers'
      // calls leave that false.
      syncNow({}, true);
      return true;
    case Kind::CancelSync:
      cancelSync();
      return true;
    case Kind::SignIn:
      signIn();
      return true;
    case Kind::OpenSignInPage:
      openSignInPage();
      return true;
    case Kind::CancelSignIn:
      cancelSignIn();
      return true;
    case Kind::ShowProject:
      services_.opener.showInFileManager(command.argument);
      return true;
    case Kind::RemoveProject:
      removeProject(command.argument);
      return true;
    case Kind::AddProject:
      addProject();
      return true;
    case Kind::OpenWeb:
    case Kind::OpenSessions: {
      // Only a web address goes to the browser, whatever the settings file holds.
      const QUrl server = serverURL();
      // False although the choice is the model's own, because nothing was opened.
      if (!program::isWebAddress(server)) return false;
      services_.opener.openUrl(command.kind == Kind::OpenWeb ? program::webRoot(server) : program::sessionsURL(server));
      return true;
    }
    case Kind::Paused:
      // The switches take the wanted state from the command instead of flipping the present one,
      // so a repeated command leaves the same setting.
      setPaused(command.on);
      return true;
    case Kind::LiveSync:
      setLiveSync(command.on);
      return true;
    case Kind::AutoSync:
      setAutoSync(command.on);
      return true;
    case Kind::Notifications:
      setNotifications(command.on);
      return true;
    case Kind::LaunchAtLogin:
      setLaunchAtLogin(command.on);
      return true;
    case Kind::ChooseCLI:
      chooseCLI();
      return true;
    case Kind::ResetCLI:
      resetCLI();
      return true;
    // A new choice for this model needs its own case above, or the caller is told it belongs
    // elsewhere.
    default:
      return false;
  }
}

}  // namespace velmora::kit::sync_control
