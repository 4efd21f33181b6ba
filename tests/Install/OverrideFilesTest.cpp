// The override files the tool writes, backs up, restores and reads, as seen in the file system.

#include "InstallFixture.h"

#include <optional>
#include <random>
#include <span>
#include <sys/stat.h>

using namespace installop;
using namespace installstatus;

namespace {

// 1552 and 40976 are 0x610 and 0xa010, so their files are
// DisplayVendorID-610/DisplayProductID-a010.
constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;

std::string nameOf(const std::filesystem::path& path) {
    return path.filename().string();
}

using InstallFiles = ServedRequestFixture;

// --- File names ---

struct NameCase {
    std::uint32_t vendor;
    std::uint32_t product;
    // Names the tool must give the vendor folder and the product file for these ids.
    const char* vendorDir;
    const char* productFile;
};

class InstallFileNames : public ServedRequestFixture,
                         public ::testing::WithParamInterface<NameCase> {};

// The overrides folder may hold only the lock and one vendor folder. A first install leaves a
// backup beside the file even when nothing was there before.
TEST_P(InstallFileNames, AreLowerCaseHexadecimalWithoutLeadingZeros) {
    const NameCase& names = GetParam();
    ASSERT_EQ(request(kWrite, names.vendor, names.product, plistPayload("payload")).exitStatus,
              kOk);
    EXPECT_EQ(entriesOf(overridesDir()), (std::set<std::string>{".lock", names.vendorDir}));
    const std::filesystem::path file = overridesDir() / names.vendorDir / names.productFile;
    EXPECT_EQ(readFile(file), plistPayload("payload"));
    EXPECT_EQ(entriesOf(file.parent_path()),
              (std::set<std::string>{names.productFile, std::string(names.productFile) + ".bak"}));
}

// Cases cover zero, a value with a leading zero nibble (0x0a0c5 gives a0c5) and the largest 32-bit
// ids.
INSTANTIATE_TEST_SUITE_P(
    , InstallFileNames,
    ::testing::Values(NameCase{1552, 40976, "DisplayVendorID-610", "DisplayProductID-a010"},
                      NameCase{0, 0, "DisplayVendorID-0", "DisplayProductID-0"},
                      NameCase{0x10ac, 0x0a0c5, "DisplayVendorID-10ac", "DisplayProductID-a0c5"},
                      NameCase{0xffffffff, 0xabcdef01, "DisplayVendorID-ffffffff",
                               "DisplayProductID-abcdef01"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // Test names use the decimal ids, e.g. 1552_40976.
        return std::to_string(info.param.vendor) + "_" + std::to_string(info.param.product);
    });

// --- Install, reinstall and remove ---

// Whether an override file was there before the first install, and which request removes.
using LifecycleCase = std::tuple<bool, std::int32_t>;

class InstallLifecycle : public ServedRequestFixture,
                         public ::testing::WithParamInterface<LifecycleCase> {};

// Only the first install makes the backup, and later installs keep it. Removing puts it back: an
// earlier file returns; without one, the override goes and the vendor folder stays, empty.
TEST_P(InstallLifecycle, BackupKeepsTheStateBeforeTheFirstInstallUntilRemoved) {
    const auto [hadEarlier, removeOp] = GetParam();
    const std::filesystem::path file = overrideFile(kVendor, kProduct);
    const std::filesystem::path backup = backupFile(kVendor, kProduct);
    const std::string earlier = "earlier override";
    // The earlier file is written straight into place before the tool ever runs, as a file from
    // another source would be.
    if (hadEarlier) {
        writeFile(file, earlier);
    }
    // An empty backup is how the tool records that no override existed before.
    const std::string expectedBackup = hadEarlier ? earlier : "";
    const std::set<std::string> both{nameOf(file), nameOf(backup)};

    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("first")).exitStatus, kOk);
    EXPECT_EQ(readFile(file), plistPayload("first"));
    EXPECT_EQ(readFile(backup), expectedBackup);
    EXPECT_EQ(entriesOf(vendorDir(kVendor)), both); // and no temporary file left behind

    // A second install must leave the backup alone, or the state before the first install would be
    // lost.
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("second")).exitStatus, kOk);
    EXPECT_EQ(readFile(file), plistPayload("second"));
    EXPECT_EQ(readFile(backup), expectedBackup);
    EXPECT_EQ(entriesOf(vendorDir(kVendor)), both);

    // An install request without payload acts as a remove request.
    const ToolOutcome removed = request(removeOp, kVendor, kProduct);
    // Both a remove and an install without payload print nothing on success.
    ASSERT_EQ(removed.exitStatus, kOk);
    EXPECT_EQ(removed.out, "");
    if (hadEarlier) {
        EXPECT_EQ(entriesOf(vendorDir(kVendor)), std::set<std::string>{nameOf(file)});
        EXPECT_EQ(readFile(file), earlier);
    } else {
        // Removal deletes files only; the vendor folder the install created stays.
        EXPECT_TRUE(std::filesystem::is_directory(vendorDir(kVendor)));
        EXPECT_EQ(entriesOf(vendorDir(kVendor)), std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    , InstallLifecycle, ::testing::Combine(::testing::Bool(), ::testing::Values(kRemove, kWrite)),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) {
        // E.g. OverEarlierFileRemovedByRemove or WithoutEarlierFileRemovedByEmptyInstall.
        return std::string(std::get<0>(info.param) ? "OverEarlierFile" : "WithoutEarlierFile") +
               (std::get<1>(info.param) == kRemove ? "RemovedByRemove" : "RemovedByEmptyInstall");
    });

class InstallRemoveWithoutBackup : public ServedRequestFixture,
                                   public ::testing::WithParamInterface<std::int32_t> {};

// A file with no backup beside it was not installed by the tool, so both kinds of remove must
// leave the whole tree, lock aside, as it was.
TEST_P(InstallRemoveWithoutBackup, LeavesAFileItDidNotInstallAlone) {
    writeFile(overrideFile(kVendor, kProduct), "placed by someone else");
    const TreeSnapshot before = snapshotOverrides();
    EXPECT_EQ(request(GetParam(), kVendor, kProduct).exitStatus, kOk);
    EXPECT_EQ(snapshotOverrides(), before);
}

INSTANTIATE_TEST_SUITE_P(, InstallRemoveWithoutBackup, ::testing::Values(kRemove, kWrite),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return std::string(info.param == kRemove ? "ByRemove"
                                                                      : "ByEmptyInstall");
                         });

// With a directory at the override's path, the install must fail with status 4 and leave the tree
// exactly as the earlier snapshot, with no temporary or backup added.
TEST_F(InstallFiles, FailedInstallLeavesNoTemporaryAndNoBackup) {
    // A directory where the override file belongs can be neither kept as backup nor replaced.
    std::filesystem::create_directories(overrideFile(kVendor, kProduct));
    const TreeSnapshot before = snapshotOverrides();
    EXPECT_EQ(request(kWrite, kVendor, kProduct, plistPayload("payload")).exitStatus, kFailed);
    EXPECT_EQ(snapshotOverrides(), before);
}

// A umask of 077 would give 0700 folders and 0600 files if the tool kept the caller's mask. Every
// level from the overrides root down is checked.
TEST_F(InstallFiles, ModesAre0755And0644WhateverTheCallersUmask) {
    ToolRun run;
    run.executable = toolPath();
    run.input = makeRequest(kWrite, kVendor, kProduct, plistPayload("payload"), ::getuid());
    run.umask = 077;
    ASSERT_EQ(runTool(run).exitStatus, kOk);
    for (const std::filesystem::path& dir :
         {overridesRoot(), overridesDir().parent_path(), overridesDir(), vendorDir(kVendor)}) {
        EXPECT_EQ(modeOf(dir), 0755U) << dir;
    }
    EXPECT_EQ(modeOf(overrideFile(kVendor, kProduct)), 0644U);
    EXPECT_EQ(modeOf(backupFile(kVendor, kProduct)), 0644U);
}

// 1 << 20 is 1048576 bytes: a property-list start, so the payload is accepted, followed by random
// bytes that can include NULs and newlines.
TEST_F(InstallFiles, OneMebibytePayloadRoundTrips) {
    std::mt19937 random(1552);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string payload = plistPayload("random bytes follow");
    payload.resize(1 << 20);
    // The subspan skips the header so that only the bytes after it are randomised.
    for (char& c : std::span(payload).subspan(plistPayload("random bytes follow").size())) {
        c = static_cast<char>(byte(random));
    }
    ASSERT_EQ(request(kWrite, kVendor, kProduct, payload).exitStatus, kOk);
    // Compared with EXPECT_TRUE so that a failure does not print a megabyte of bytes.
    EXPECT_TRUE(readFile(overrideFile(kVendor, kProduct)) == payload);
    const ToolOutcome read = request(kRead, kVendor, kProduct);
    EXPECT_EQ(read.exitStatus, kOk);
    // Sizes are compared first so a mismatch still gives a readable message.
    EXPECT_EQ(read.out.size(), payload.size());
    EXPECT_TRUE(read.out == payload);
}

// --- Read and read backup ---

struct ReadCase {
    std::int32_t op;
    // Text the op must print, matching the file it reads.
    const char* expected;
};

class InstallRead : public ServedRequestFixture, public ::testing::WithParamInterface<ReadCase> {};

// Each file holds a distinct text so the output shows which was read; the snapshot shows reading
// changes nothing.
TEST_P(InstallRead, CopiesTheFileToStandardOutputAndChangesNothing) {
    writeFile(overrideFile(kVendor, kProduct), "current override");
    writeFile(backupFile(kVendor, kProduct), "backed-up override");
    const TreeSnapshot before = snapshotOverrides();
    const ToolOutcome read = request(GetParam().op, kVendor, kProduct);
    EXPECT_EQ(read.exitStatus, kOk);
    EXPECT_EQ(read.out, GetParam().expected);
    EXPECT_EQ(snapshotOverrides(), before);
}

TEST_P(InstallRead, OfAMissingFileSucceedsWithoutOutputAndCreatesNothing) {
    const ToolOutcome read = request(GetParam().op, kVendor, kProduct);
    EXPECT_EQ(read.exitStatus, kOk);
    EXPECT_EQ(read.out, "");
    // Reading must not create the overrides tree.
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));

    std::filesystem::create_directories(vendorDir(kVendor));
    const TreeSnapshot before = snapshotOverrides();
    // With the vendor folder present but empty, both a missing product and a vendor with no folder
    // (kVendor + 1 gives 611) must succeed and change nothing.
    EXPECT_EQ(request(GetParam().op, kVendor, kProduct).exitStatus, kOk);
    EXPECT_EQ(request(GetParam().op, kVendor + 1, kProduct).exitStatus, kOk);
    EXPECT_EQ(snapshotOverrides(), before);
}

INSTANTIATE_TEST_SUITE_P(, InstallRead,
                         ::testing::Values(ReadCase{kRead, "current override"},
                                           ReadCase{kReadBackup, "backed-up override"}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.op == kRead ? "Override" : "Backup");
                         });

// --- Remove all ---

// Remove-all is both a request (op 2) and a command-line use of the tool.
class InstallRemoveAll : public ServedRequestFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The command-line form runs with --removeall and empty input. The request form sends both ids
    // as 0xffffffff.
    static ToolOutcome removeAll() {
        return GetParam() ? send("", {"--removeall"})
                          : request(kRemoveAll, 0xffffffffU, 0xffffffffU);
    }
    // Only the command-line form reports on standard error.
    static std::string expectedMessage() {
        return GetParam() ? "Removing all custom display settings!\n" : "";
    }
    // Keys are relative to overridesDir, the root of the snapshots these tests compare.
    static std::string key(const std::filesystem::path& path) {
        return std::filesystem::relative(path, overridesDir()).string();
    }
};

TEST_P(InstallRemoveAll, RestoresEveryBackupOfEveryVendorAndIgnoresOtherNames) {
    // Lays out an install over an earlier file, a fresh install, an install under another vendor
    // and a file with no backup.
    writeFile(overrideFile(kVendor, kProduct), "earlier override");
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed over it")).exitStatus,
              kOk);
    ASSERT_EQ(request(kWrite, kVendor, 1, plistPayload("installed fresh")).exitStatus, kOk);
    ASSERT_EQ(request(kWrite, 0x10ac, 0xa0c5, plistPayload("other vendor")).exitStatus, kOk);
    writeFile(overrideFile(0x10ac, 7), "no backup: not ours");
    // None is a DisplayProductID-<hex>.bak in a DisplayVendorID-<hex> folder, or is a product file
    // with no backup beside it; remove-all must leave each untouched.
    for (const char* ignored :
         {"DisplayVendorID-610/Other.bak", "DisplayVendorID-610/DisplayProductID-9.bak.old",
          "DisplayVendorID-610/DisplayProductID-9", "NotAVendor-1/DisplayProductID-5.bak",
          "NotAVendor-1/DisplayProductID-5", "DisplayProductID-3.bak", "DisplayVendorID-99"}) {
        writeFile(overridesDir() / ignored, std::string("ignored ") + ignored);
    }

    // Every backup goes back where its override file was; everything else stays as it is.
    TreeSnapshot expected = snapshotTree(overridesDir());
    // The earlier override takes its backup's content. This runs before the erase below, which
    // removes the very key it copies from.
    expected[key(overrideFile(kVendor, kProduct))] = expected[key(backupFile(kVendor, kProduct))];
    // Fresh installs have empty backups, so both the override and the backup go; the other
    // vendor's install is one of these.
    for (const std::filesystem::path& path :
         {backupFile(kVendor, kProduct), overrideFile(kVendor, 1), backupFile(kVendor, 1),
          overrideFile(0x10ac, 0xa0c5), backupFile(0x10ac, 0xa0c5)}) {
        expected.erase(key(path));
    }

    const ToolOutcome removed = removeAll();
    EXPECT_EQ(removed.exitStatus, kOk);
    EXPECT_EQ(removed.err, expectedMessage());
    EXPECT_EQ(removed.out, "");
    // The whole tree must match, so any change beyond the expected ones fails here.
    EXPECT_EQ(snapshotTree(overridesDir()), expected);
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), "earlier override");
}

TEST_P(InstallRemoveAll, WithoutOverridesDirSucceedsAndCreatesNothing) {
    const ToolOutcome removed = removeAll();
    EXPECT_EQ(removed.exitStatus, kOk);
    EXPECT_EQ(removed.err, expectedMessage());
    // Neither form may create the overrides tree when there is none.
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

INSTANTIATE_TEST_SUITE_P(, InstallRemoveAll, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FromCommandLine" : "ByRequest");
                         });

} // namespace
