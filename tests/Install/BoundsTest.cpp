// What the tool accepts and leaves behind: payloads that look like an override file and no larger
// than 1 MiB, a bounded tree, reads that create nothing, no temporary outliving its run, and no
// file with a second link or another owner read or restored.

#include "InstallFixture.h"

#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;
constexpr std::size_t kMebibyte = std::size_t{1024} * 1024;
constexpr std::size_t kMaxEntries = 4096;

using InstallBounds = ServedRequestFixture;

// --- Payload shape ---

struct ShapeCase {
    const char* name;
    std::string payload;
    bool accepted;
};

class InstallPayloadShape : public ServedRequestFixture,
                            public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(InstallPayloadShape, OnlyAPropertyListWithADictionaryIsInstalled) {
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
    const TreeSnapshot before = snapshotOverrides();
    const ToolOutcome outcome = request(kWrite, kVendor, kProduct, GetParam().payload);
    if (GetParam().accepted) {
        EXPECT_EQ(outcome.exitStatus, kOk);
        EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), GetParam().payload);
    } else {
        EXPECT_EQ(outcome.exitStatus, kFailed);
        EXPECT_EQ(snapshotOverrides(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , InstallPayloadShape,
    ::testing::Values(
        ShapeCase{"AsWritten", plistPayload("x"), true},
        ShapeCase{"WithoutDeclaration", "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n",
                  true},
        ShapeCase{"ByteOrderMarkAndSpace",
                  "\xEF\xBB\xBF \n<?xml version=\"1.0\"?>\n\t<plist>"
                  "<dict/></plist>",
                  true},
        ShapeCase{"PlainText", "payload", false},
        ShapeCase{"Binary", std::string("bplist00\0\x01\x02", 11), false},
        ShapeCase{"ArrayAtRoot", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
                  false},
        ShapeCase{"DictionaryWithoutPlist", "<?xml version=\"1.0\"?><dict></dict>", false},
        ShapeCase{"OtherElementNamedLikePlist", "<plistx><dict/></plistx>", false},
        ShapeCase{"DeclarationNeverEnds", "<?xml version=\"1.0\" <plist><dict/>", false},
        ShapeCase{"TextBeforeTheDictionary", "<plist>text<dict/></plist>", false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST_F(InstallBounds, PayloadOneByteOverOneMebibyteChangesNothing) {
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
    const TreeSnapshot before = snapshotOverrides();
    std::string payload = plistPayload("too large");
    payload.resize(kMebibyte + 1, ' ');
    EXPECT_EQ(request(kWrite, kVendor, kProduct, payload).exitStatus, kFailed);
    EXPECT_EQ(snapshotOverrides(), before);
}

// --- The tree's bound ---

TEST_F(InstallBounds, TreeHoldsAtMost4096Entries) {
    // Fill up with files of another vendor until two entries are left.
    ASSERT_EQ(request(kWrite, 1, 1, plistPayload("first")).exitStatus, kOk); // and the lock
    const std::filesystem::path filler = vendorDir(1);
    const std::size_t present = 1 + 1 + 2; // lock, vendor directory, override and backup
    for (std::size_t i = present; i < kMaxEntries - 2; ++i) {
        writeFile(filler / ("filler-" + std::to_string(i)), "");
    }
    // A new vendor needs three entries, a new product of a known vendor two.
    const TreeSnapshot before = snapshotOverrides();
    EXPECT_EQ(request(kWrite, kVendor, kProduct, plistPayload("new vendor")).exitStatus, kFailed);
    EXPECT_EQ(snapshotOverrides(), before);
    EXPECT_EQ(request(kWrite, 1, 2, plistPayload("fits")).exitStatus, kOk);
    EXPECT_EQ(request(kWrite, 1, 3, plistPayload("full")).exitStatus, kFailed);
    // Replacing an installed file, and removing one, need no room.
    EXPECT_EQ(request(kWrite, 1, 2, plistPayload("replaced")).exitStatus, kOk);
    EXPECT_EQ(readFile(overrideFile(1, 2)), plistPayload("replaced"));
    EXPECT_EQ(request(kRemove, 1, 2).exitStatus, kOk);
    EXPECT_FALSE(std::filesystem::exists(overrideFile(1, 2)));
}

// --- Reads and removes create nothing ---

TEST_F(InstallBounds, ReadsAndRemovesCreateNoDirectory) {
    std::mt19937 random(300);
    for (int i = 0; i < 300; ++i) {
        const std::int32_t op = i % 3 == 0 ? kRead : i % 3 == 1 ? kReadBackup : kRemove;
        const ToolOutcome outcome = request(op, random(), random());
        ASSERT_EQ(outcome.exitStatus, kOk) << "request " << i;
        ASSERT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
    EXPECT_EQ(request(kRemoveAll, 0xffffffffU, 0xffffffffU).exitStatus, kOk);
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// --- Files with a second link or another owner ---

struct TrustCase {
    const char* name;
    std::int32_t op;
    bool backup;   // the backup is the odd file, else the override file
    bool hardLink; // a second link to it, else another owner
};

class InstallUntrustedFile : public ServedRequestFixture,
                             public ::testing::WithParamInterface<TrustCase> {};

TEST_P(InstallUntrustedFile, IsNeitherReadNorRestoredNorMovedAside) {
    const TrustCase& trust = GetParam();
    const std::filesystem::path file =
        trust.backup ? backupFile(kVendor, kProduct) : overrideFile(kVendor, kProduct);
    writeFile(file, plistPayload("odd file"));
    if (trust.hardLink) {
        std::filesystem::create_hard_link(file, overridesRoot() / "second-link");
    } else {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    const TreeSnapshot before = snapshotOverrides();
    const std::string payload = trust.op == kWrite ? plistPayload("new") : std::string();
    const ToolOutcome outcome = request(trust.op, kVendor, kProduct, payload);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(snapshotOverrides(), before);
}

INSTANTIATE_TEST_SUITE_P(
    , InstallUntrustedFile,
    ::testing::Values(TrustCase{"HardLinkedOverrideRead", kRead, false, true},
                      TrustCase{"HardLinkedOverrideInstalledOver", kWrite, false, true},
                      TrustCase{"HardLinkedBackupRead", kReadBackup, true, true},
                      TrustCase{"HardLinkedBackupRestored", kRemove, true, true},
                      TrustCase{"UserOwnedOverrideRead", kRead, false, false},
                      TrustCase{"UserOwnedBackupRestored", kRemove, true, false},
                      TrustCase{"UserOwnedBackupRestoredByRemoveAll", kRemoveAll, true, false}),
    [](const ::testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

// --- A low open-files limit ---

// With too few descriptors the tool once took an empty backup for a full one and put it back as
// an empty override file. Root raises the limit again where it may; where it may not (a container
// without CAP_SYS_RESOURCE), the remove fails and changes nothing.
TEST_F(InstallBounds, LowOpenFilesLimitNeverLeavesAnEmptyOverride) {
    // Below four descriptors the tool's libraries cannot even be loaded.
    for (unsigned limit = 4; limit <= 12; ++limit) {
        SCOPED_TRACE("open files " + std::to_string(limit));
        ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
        ToolRun run;
        run.executable = toolPath();
        run.openFiles = limit;
        run.input = makeRequest(kRemove, kVendor, kProduct, "", ::getuid());
        if (runTool(run).exitStatus == kOk) {
            EXPECT_FALSE(std::filesystem::exists(overrideFile(kVendor, kProduct)));
            EXPECT_FALSE(std::filesystem::exists(backupFile(kVendor, kProduct)));
        } else {
            EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("installed"));
            EXPECT_EQ(readFile(backupFile(kVendor, kProduct)), "");
        }
    }
}

// --- Temporaries ---

bool hasTemporary(const std::filesystem::path& root) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(InstallBounds, TemporaryLeftByARunEndedMidwayIsRemovedByTheNextRequest) {
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
    writeFile(vendorDir(kVendor) / ".DisplayProductID-a010.tmp-0badf00d", "half written");
    writeFile(vendorDir(1) / ".DisplayProductID-7.tmp-12345678", "half written");
    ASSERT_TRUE(hasTemporary(overridesRoot()));
    EXPECT_EQ(request(kRemove, 2, 2).exitStatus, kOk); // any request that changes files
    EXPECT_FALSE(hasTemporary(overridesRoot()));
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("installed"));
}

TEST_F(InstallBounds, WriteKilledMidwayLeavesNoTemporaryAfterTheNextRequest) {
    std::mt19937 random(1552);
    std::string payload = plistPayload("large");
    payload.resize(kMebibyte, ' ');
    for (int round = 0; round < 40; ++round) {
        ToolRun run;
        run.executable = toolPath();
        run.input = makeRequest(kWrite, kVendor, kProduct, payload, ::getuid());
        // Killed (SIGKILL) at the time limit, if it has not finished by then.
        run.timeLimit = std::chrono::milliseconds(random() % 20);
        (void)runTool(run);
        ASSERT_EQ(request(kRemove, 2, 2).exitStatus, kOk);
        ASSERT_FALSE(hasTemporary(overridesRoot())) << "round " << round;
        // Whatever was there is either the whole payload or nothing.
        const std::filesystem::path file = overrideFile(kVendor, kProduct);
        if (std::filesystem::exists(file)) {
            ASSERT_EQ(std::filesystem::file_size(file), payload.size());
        }
    }
}

} // namespace
