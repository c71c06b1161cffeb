#pragma once

#include <string_view>

namespace velmora::jobs {

// Why a job was not answered; its word is posted to the service and shown.
enum class JobOutcome { Timeout, CliMissing, NotLoggedIn, CliError, BadOutput };

std::string_view word(JobOutcome outcome);

// Whether an agent's failure text means it is not signed in.
bool sounds_signed_out(std::string_view text);

}  // namespace velmora::jobs
