/*
 * Implements the install tests' fixture paths, request helpers and a few file-system queries. The
 * tool, overrides and scratch locations come from build-time macros. Vendor and product folders
 * are named from the ids in lowercase hex, and a backup carries its override's name plus ".bak".
 * request builds a record with makeRequest, and send runs the tool afresh through runTool for each
 * call.
 */
#include "InstallFixture.h"

#include <array>
#include <cstdio>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// %x gives lowercase hex without leading zeros, e.g. 1552 gives 610. Sixteen bytes hold the eight
// digits of any 32-bit value.
std::string hexName(std::string_view prefix, std::uint32_t value) {
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "%x", value);
    return std::string(prefix) + hex.data();
}

} // namespace

void InstallFixture::SetUp() {
    // Both are removed so nothing carries over between tests, but only the scratch folder is
    // recreated: each test starts with no overrides tree at all.
    std::filesystem::remove_all(overridesRoot());
    std::filesystem::remove_all(scratchDir());
    std::filesystem::create_directories(scratchDir());
}

std::filesystem::path InstallFixture::toolPath() {
    return VANTORIX_TEST_TOOL;
}

std::filesystem::path InstallFixture::overridesDir() {
    return VANTORIX_TEST_OVERRIDES_DIR;
}

std::filesystem::path InstallFixture::overridesRoot() {
    return overridesDir().parent_path().parent_path();
}

std::filesystem::path InstallFixture::scratchDir() {
    return VANTORIX_TEST_SCRATCH_DIR;
}

std::filesystem::path InstallFixture::vendorDir(std::uint32_t vendor) {
    return overridesDir() / hexName("DisplayVendorID-", vendor);
}

std::filesystem::path InstallFixture::overrideFile(std::uint32_t vendor, std::uint32_t product) {
    return vendorDir(vendor) / hexName("DisplayProductID-", product);
}

std::filesystem::path InstallFixture::backupFile(std::uint32_t vendor, std::uint32_t product) {
    // DisplayProductID-a010 becomes DisplayProductID-a010.bak.
    return overrideFile(vendor, product).string() + ".bak";
}

TreeSnapshot InstallFixture::snapshotOverrides() {
    TreeSnapshot snapshot = snapshotTree(overridesRoot());
    // The key is the lock's path relative to the overrides root, the form in which it is erased
    // from the snapshot.
    snapshot.erase(std::filesystem::relative(overridesDir() / ".lock", overridesRoot()).string());
    return snapshot;
}

ToolOutcome InstallFixture::request(std::int32_t op, std::uint32_t vendor, std::uint32_t product,
                                    std::string_view payload) {
    // The real user id of this process goes into the request.
    return send(makeRequest(op, vendor, product, payload, ::getuid()));
}

ToolOutcome InstallFixture::send(std::string input, std::vector<std::string> arguments) {
    ToolRun run;
    run.executable = toolPath();
    run.arguments = std::move(arguments);
    run.input = std::move(input);
    return runTool(run);
}

void ServedRequestFixture::SetUp() {
    if (::geteuid() != 0) {
        // Skipping before the base SetUp means a skipped test removes nothing.
        GTEST_SKIP() << "the tool serves a request itself only with root rights, and would ask "
                        "for them through the escalation command otherwise: run as root";
    }
    InstallFixture::SetUp();
}

std::string plistPayload(std::string_view marker) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>marker</key>\n\t<string>" +
           std::string(marker) + "</string>\n</dict>\n</plist>\n";
}

gid_t adminGroup() {
    const group* found = ::getgrnam(VANTORIX_TEST_ADMIN_GROUP);
    if (found == nullptr) {
        // Throws so that a test fails instead of comparing against a made-up id.
        throw std::runtime_error("no group " VANTORIX_TEST_ADMIN_GROUP " on this system");
    }
    return found->gr_gid;
}

std::set<std::string> entriesOf(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    // Keeps the permission, set-ID and sticky bits. A path that lstat cannot reach gives 0.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isSymlink(const std::filesystem::path& path) {
    std::error_code error;
    // With the error_code form, a missing path gives false instead of throwing.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}
