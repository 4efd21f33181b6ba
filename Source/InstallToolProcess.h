// One started request of the privileged tool: the process, found among the bundle's resources and
// run with neither arguments nor an environment, has been sent the authorization token, the
// command record and the payload. What happens with its standard input after that is the
// caller's: a plain request closes it, a trial keeps it open for the confirmation.
#pragma once

#include "IoUtil.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>

struct InstallToolProcess {
    pid_t pid = -1;
    UniqueFd input;  // the tool's standard input, open after the request
    UniqueFd output; // the tool's standard output
    UniqueFd errors; // its standard error when asked for; otherwise it writes to ours
};

// Starts the tool and sends it the request; nothing when the tool could not be started or did not
// take the whole request, and then no process is left behind.
std::optional<InstallToolProcess> InstallStart(std::int32_t op, std::uint32_t vendor,
                                               std::uint32_t product, std::string_view payload,
                                               bool captureErrors);
