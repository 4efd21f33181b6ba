// Symbolic links planted below the overrides directory: the tool never follows one, so a link
// cannot make it write, delete or reveal anything outside.

#include "InstallFixture.h"

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;

// Where the link stands in place of what the tool expects.
enum class Plant { OverridesDir, VendorDir, Override, Backup };

struct SymlinkCase {
    const char* name;
    Plant plant;
    std::int32_t op;
    int status;
};

class InstallSymlink : public ServedRequestFixture,
                       public ::testing::WithParamInterface<SymlinkCase> {
protected:
    // A copy of the overrides layout outside the overrides directory, where every link points.
    static std::filesystem::path outside() { return scratchDir() / "Overrides"; }

    static std::filesystem::path outsideOf(const std::filesystem::path& path) {
        return outside() / std::filesystem::relative(path, overridesDir());
    }

    void SetUp() override {
        ServedRequestFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        writeFile(outsideOf(overrideFile(kVendor, kProduct)), "outside override");
        writeFile(outsideOf(backupFile(kVendor, kProduct)), "outside backup");
        switch (GetParam().plant) {
        case Plant::OverridesDir:
            plant(overridesDir());
            break;
        case Plant::VendorDir:
            plant(vendorDir(kVendor));
            break;
        case Plant::Override:
            plant(overrideFile(kVendor, kProduct));
            break;
        case Plant::Backup:
            writeFile(overrideFile(kVendor, kProduct), "installed override");
            plant(backupFile(kVendor, kProduct));
            break;
        }
    }

    static void plant(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(outsideOf(path), path);
    }
};

TEST_P(InstallSymlink, IsNeverFollowed) {
    const TreeSnapshot before = snapshotTree(scratchDir());
    const ToolOutcome outcome =
        request(GetParam().op, kVendor, kProduct,
                GetParam().op == kWrite ? plistPayload("new override") : std::string());
    EXPECT_EQ(outcome.exitStatus, GetParam().status);
    EXPECT_EQ(outcome.out, ""); // nothing from outside is revealed
    EXPECT_EQ(snapshotTree(scratchDir()), before);
}

INSTANTIATE_TEST_SUITE_P(
    , InstallSymlink,
    ::testing::Values(SymlinkCase{"OverridesDirWrite", Plant::OverridesDir, kWrite, kFailed},
                      SymlinkCase{"OverridesDirRemove", Plant::OverridesDir, kRemove, kFailed},
                      SymlinkCase{"OverridesDirRead", Plant::OverridesDir, kRead, kFailed},
                      SymlinkCase{"OverridesDirRemoveAll", Plant::OverridesDir, kRemoveAll,
                                  kFailed},
                      SymlinkCase{"VendorDirWrite", Plant::VendorDir, kWrite, kFailed},
                      SymlinkCase{"VendorDirRemove", Plant::VendorDir, kRemove, kFailed},
                      SymlinkCase{"VendorDirRead", Plant::VendorDir, kRead, kFailed},
                      SymlinkCase{"VendorDirReadBackup", Plant::VendorDir, kReadBackup, kFailed},
                      // A vendor directory that is a link is passed over.
                      SymlinkCase{"VendorDirRemoveAll", Plant::VendorDir, kRemoveAll, kOk},
                      // The link itself is kept as the backup and replaced by a file of its own.
                      SymlinkCase{"OverrideWrite", Plant::Override, kWrite, kOk},
                      SymlinkCase{"OverrideRemove", Plant::Override, kRemove, kOk},
                      SymlinkCase{"OverrideRead", Plant::Override, kRead, kOk},
                      SymlinkCase{"BackupWrite", Plant::Backup, kWrite, kOk},
                      // A backup that cannot be opened is put back as it is, link and all.
                      SymlinkCase{"BackupRemove", Plant::Backup, kRemove, kOk},
                      SymlinkCase{"BackupReadBackup", Plant::Backup, kReadBackup, kOk},
                      SymlinkCase{"BackupRemoveAll", Plant::Backup, kRemoveAll, kOk}),
    [](const ::testing::TestParamInfo<SymlinkCase>& info) { return info.param.name; });

using InstallSymlinkedOverride = ServedRequestFixture;

TEST_F(InstallSymlinkedOverride, IsReplacedByTheInstalledFileAndComesBackOnRemove) {
    const std::filesystem::path file = overrideFile(kVendor, kProduct);
    const std::filesystem::path target = scratchDir() / "elsewhere";
    writeFile(target, "outside");
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(target, file);

    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("new override")).exitStatus, kOk);
    EXPECT_FALSE(isSymlink(file));
    EXPECT_EQ(readFile(file), plistPayload("new override"));
    EXPECT_TRUE(isSymlink(backupFile(kVendor, kProduct)));

    ASSERT_EQ(request(kRemove, kVendor, kProduct).exitStatus, kOk);
    EXPECT_TRUE(isSymlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), target);
    EXPECT_EQ(readFile(target), "outside");
}

} // namespace
