#include "InstallToolProcess.h"

#include "Authorization.h"
#include "InstallCommand.h"
#include "ZylCFString.h"
#include "ZylResourcePath.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int kAccessExecute = 1;

} // namespace

std::optional<InstallToolProcess> InstallStart(std::int32_t op, std::uint32_t vendor,
                                               std::uint32_t product, std::string_view payload,
                                               bool captureErrors) {
    const std::optional<Authorization> authorization = Authorization::Create();
    if (!authorization) {
        return std::nullopt;
    }
    std::array<char, ZylPathMax> toolPath{};
    if (!ZylResourcePath(ZylCFString("Install"), toolPath.data(), kAccessExecute)) {
        return std::nullopt;
    }
    if (payload.size() > static_cast<std::size_t>(kMaxPayloadBytes)) {
        return std::nullopt;
    }
    const InstallCommand command{op, vendor, product, static_cast<std::int32_t>(payload.size())};

    Pipe fromTool;
    Pipe toTool;
    Pipe errorsFromTool;
    if (!fromTool.open() || !toTool.open() || (captureErrors && !errorsFromTool.open())) {
        return std::nullopt;
    }
    // Everything the child needs is ready before the fork: between fork and exec only
    // async-signal-safe calls are made.
    std::array<char*, 2> argv{toolPath.data(), nullptr};
    std::array<char*, 1> envp{nullptr};
    const int errorsEnd = captureErrors ? errorsFromTool.write.get() : STDERR_FILENO;
    const pid_t child = ::fork();
    if (child < 0) {
        return std::nullopt;
    }
    if (child == 0) {
        if (::dup2(toTool.read.get(), STDIN_FILENO) >= 0 &&
            ::dup2(fromTool.write.get(), STDOUT_FILENO) >= 0 &&
            ::dup2(errorsEnd, STDERR_FILENO) >= 0) {
            ::execve(toolPath.data(), argv.data(), envp.data());
        }
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::_exit(1);
    }

    // A tool that ended early makes our writes fail instead of ending the application.
    std::signal(SIGPIPE, SIG_IGN);
    InstallToolProcess process{child, std::move(toTool.write), std::move(fromTool.read),
                               std::move(errorsFromTool.read)};
    toTool.read.reset();
    fromTool.write.reset();
    errorsFromTool.write.reset();

    const auto& token = authorization->MakeExternalForm();
    // The whole payload must reach the tool: a request cut short is a failure even if the tool,
    // seeing a short payload, were to end with success.
    const int input = process.input.get();
    if (writeAll(input, token.data(), token.size()) && writeAll(input, &command, sizeof command) &&
        writeAll(input, payload.data(), payload.size())) {
        return process;
    }
    // The tool is always waited for, so that no request leaves a finished process behind.
    process.input.reset();
    process.output.reset();
    process.errors.reset();
    waitForExit(child);
    return std::nullopt;
}
