/*
 * Sends each install request to a freshly started privileged tool and turns its exit status into
 * success or failure. Every public call goes through InstallRun, which only starts the tool, reads
 * its output when asked and always waits for it to exit.
 */
#include "InstallClient.h"

#include "InstallCommand.h"
#include "InstallToolProcess.h"
#include "IoUtil.h"

#include <array>

namespace {

// Sent as both vendor and product for requests that name no display.
constexpr std::uint32_t kUnusedId = 0xffffffffU;
constexpr std::size_t kOutputChunk = 1024;

void collectOutput(int fd, std::string& output) {
    std::array<char, kOutputChunk> chunk{};
    // Reads until readSome reports the end of the output or an error.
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
    std::optional<InstallToolProcess> tool = InstallStart(op, vendor, product, payload, false);
    if (!tool) {
        return false;
    }
    // The input is closed before any reading, so a tool that waits for the end of its input can
    // finish.
    tool->input.reset(); // the tool sees the end of its input after the payload
    std::string collected;
    if (output != nullptr) {
        // All output is read before waiting, so a tool writing much never stalls on a full pipe.
        collectOutput(tool->output.get(), collected);
    }
    tool->output.reset();
    // The tool is always waited for, so that no request leaves a finished process behind.
    const bool succeeded = waitForExit(tool->pid) == 0;
    // Output from a failed request is thrown away, so the caller gets an empty string.
    if (succeeded && output != nullptr) {
        *output = std::move(collected);
    }
    return succeeded;
}

bool InstallWrite(std::uint32_t vendor, std::uint32_t product, std::string_view payload) {
    return InstallRun(InstallOpWrite, vendor, product, payload, nullptr);
}

bool InstallWriteEdid(std::uint32_t vendor, std::uint32_t product,
                      std::span<const std::uint8_t> edid) {
    const std::string_view payload(reinterpret_cast<const char*>(edid.data()), edid.size());
    return InstallRun(InstallOpWriteEdid, vendor, product, payload, nullptr);
}

bool InstallRemoveEdid(std::uint32_t vendor, std::uint32_t product) {
    return InstallRun(InstallOpRemoveEdid, vendor, product, {}, nullptr);
}

bool InstallRemove(std::uint32_t vendor, std::uint32_t product) {
    return InstallRun(InstallOpRemove, vendor, product, {}, nullptr);
}

std::string InstallRead(std::uint32_t vendor, std::uint32_t product, bool backup) {
    std::string output;
    // The success flag is dropped: a failed read shows up as an empty string.
    InstallRun(backup ? InstallOpReadBackup : InstallOpRead, vendor, product, {}, &output);
    return output;
}

bool InstallRemoveAll() {
    return InstallRun(InstallOpRemoveAll, kUnusedId, kUnusedId, {}, nullptr);
}

bool InstallProbe() {
    return InstallRun(InstallOpProbe, kUnusedId, kUnusedId, {}, nullptr);
}
