#include "InstallClient.h"

#include "Authorization.h"
#include "InstallCommand.h"
#include "IoUtil.h"
#include "ZylCFString.h"
#include "ZylResourcePath.h"

#include <array>
#include <csignal>
#include <unistd.h>

namespace {

constexpr std::uint32_t kUnusedId = 0xffffffffU;
constexpr std::size_t kOutputChunk = 1024;
constexpr int kAccessExecute = 1;

void collectOutput(int fd, std::string& output) {
    std::array<char, kOutputChunk> chunk{};
    for (long got = 0; (got = readSome(fd, chunk.data(), chunk.size())) > 0;) {
        output.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

bool InstallRun(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                std::string_view payload, std::string* output) {
    if (output != nullptr) {
        output->clear();
    }
    const std::optional<Authorization> authorization = Authorization::Create();
    if (!authorization) {
        return false;
    }
    std::array<char, ZylPathMax> toolPath{};
    if (!ZylResourcePath(ZylCFString("Install"), toolPath.data(), kAccessExecute)) {
        return false;
    }
    if (payload.size() > static_cast<std::size_t>(kMaxPayloadBytes)) {
        return false;
    }
    const InstallCommand command{op, vendor, product, static_cast<std::int32_t>(payload.size())};

    Pipe fromTool;
    Pipe toTool;
    if (!fromTool.open() || !toTool.open()) {
        return false;
    }
    // Everything the child needs is ready before the fork: between fork and exec only
    // async-signal-safe calls are made.
    std::array<char*, 2> argv{toolPath.data(), nullptr};
    std::array<char*, 1> envp{nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        if (::dup2(toTool.read.get(), STDIN_FILENO) >= 0 &&
            ::dup2(fromTool.write.get(), STDOUT_FILENO) >= 0) {
            ::execve(toolPath.data(), argv.data(), envp.data());
        }
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        ::_exit(1);
    }

    // A tool that ended early makes our writes fail instead of ending the application.
    std::signal(SIGPIPE, SIG_IGN);
    toTool.read.reset();
    fromTool.write.reset();

    const auto& token = authorization->MakeExternalForm();
    // The whole payload must reach the tool: a request cut short is a failure even if the tool,
    // seeing a short payload, were to end with success.
    const bool sent = writeAll(toTool.write.get(), token.data(), token.size()) &&
                      writeAll(toTool.write.get(), &command, sizeof command) &&
                      writeAll(toTool.write.get(), payload.data(), payload.size());
    toTool.write.reset(); // the tool sees the end of its input after the payload
    std::string collected;
    if (sent && output != nullptr) {
        collectOutput(fromTool.read.get(), collected);
    }
    fromTool.read.reset();
    // The tool is always waited for, so that no request leaves a finished process behind.
    const bool succeeded = waitForExit(child) == 0 && sent;
    if (succeeded && output != nullptr) {
        *output = std::move(collected);
    }
    return succeeded;
}

bool InstallWrite(std::uint32_t vendor, std::uint32_t product, std::string_view payload) {
    return InstallRun(InstallOpWrite, vendor, product, payload, nullptr);
}

bool InstallRemove(std::uint32_t vendor, std::uint32_t product) {
    return InstallRun(InstallOpRemove, vendor, product, {}, nullptr);
}

std::string InstallRead(std::uint32_t vendor, std::uint32_t product, bool backup) {
    std::string output;
    InstallRun(backup ? InstallOpReadBackup : InstallOpRead, vendor, product, {}, &output);
    return output;
}

bool InstallRemoveAll() {
    return InstallRun(InstallOpRemoveAll, kUnusedId, kUnusedId, {}, nullptr);
}

bool InstallProbe() {
    return InstallRun(InstallOpProbe, kUnusedId, kUnusedId, {}, nullptr);
}
