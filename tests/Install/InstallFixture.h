// The fixture of the tests that drive the tool under test: each test starts without the overrides
// directory and with an empty scratch folder outside it, and sends requests as the tool's parent.
#pragma once

#include "TestFiles.h"
#include "ToolProcess.h"
#include "TreeSnapshot.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The operation codes and exit statuses that the application relies on.
namespace installop {
inline constexpr std::int32_t kWrite = 1;
inline constexpr std::int32_t kRemoveAll = 2;
inline constexpr std::int32_t kRemove = 3;
inline constexpr std::int32_t kRead = 4;
inline constexpr std::int32_t kProbe = 5;
inline constexpr std::int32_t kReadBackup = 6;
inline constexpr std::int32_t kWriteEdid = 7;
inline constexpr std::int32_t kTry = 8;
inline constexpr std::int32_t kRemoveEdid = 9;
} // namespace installop

namespace installstatus {
inline constexpr int kOk = 0;
inline constexpr int kShortRecord = 2;
inline constexpr int kFailed = 4;
inline constexpr int kNotKept = 5;
inline constexpr int kRefused = 255;
} // namespace installstatus

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override;

    static std::filesystem::path toolPath();
    static std::filesystem::path overridesDir();
    // The folder that holds the overrides directory's parents: a snapshot of it shows every change.
    static std::filesystem::path overridesRoot();
    // A folder outside the overrides directory, where symbolic links planted by a test point.
    static std::filesystem::path scratchDir();
    static std::filesystem::path vendorDir(std::uint32_t vendor);
    static std::filesystem::path overrideFile(std::uint32_t vendor, std::uint32_t product);
    static std::filesystem::path backupFile(std::uint32_t vendor, std::uint32_t product);

    // Every entry below the overrides root but the request lock, which the first request that
    // changes files creates and which is no override.
    static TreeSnapshot snapshotOverrides();

    // Sends a well-formed request with a token of this process.
    static ToolOutcome request(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                               std::string_view payload = {});
    // Runs the tool under test with `input` as its whole standard input.
    static ToolOutcome send(std::string input, std::vector<std::string> arguments = {});
};

// For requests that the tool serves itself: it does so only when it runs as root.
class ServedRequestFixture : public InstallFixture {
protected:
    void SetUp() override;
};

// An install payload as the tool accepts it: the start of an XML property list with a dictionary
// at its root, carrying `marker` so that tests can tell payloads apart.
std::string plistPayload(std::string_view marker);

// The administrators' group that the tool under test was built with.
gid_t adminGroup();

// The names in a directory; empty when it is missing.
std::set<std::string> entriesOf(const std::filesystem::path& dir);
// Permission bits, set-user-ID bit included, of the entry itself (a link is not followed).
mode_t modeOf(const std::filesystem::path& path);
bool isSymlink(const std::filesystem::path& path);
