// Symbolic links planted in the firmware directory or in sysfs: the tool never follows one, but
// the links sysfs itself makes from class/drm into devices/.

#include "EdidFixture.h"

#include <functional>

using namespace installop;
using namespace installstatus;

namespace {

// kEdid is installed in SetUp and written again by the kWriteEdid cases; kOwnEdid is what DP-1
// reports.
const std::string kEdid = makeEdid(kEdidVendor, kEdidProduct, 2, 9);
const std::string kOwnEdid = makeEdid(kEdidVendor, kEdidProduct, 1, 1);

// One planted link: the request sent after planting, the exit status it must give, and how the
// link is made.
struct PlantCase {
    const char* name;
    std::int32_t op;
    int status;
    // Plants the link in the tree, pointing below `outside`.
    std::function<void(FakeDisplays&, const std::filesystem::path& outside)> plant;
};

// Moves `path` below `outside` and leaves a link to it in its place.
void replaceByLink(const std::filesystem::path& path, const std::filesystem::path& outside) {
    // The real entry moves outside under its own name, so following the link left in its place
    // would reach it there.
    const std::filesystem::path target = outside / path.filename();
    std::filesystem::rename(path, target);
    std::filesystem::create_symlink(target, path);
}

class InstallEdidSymlink : public EdidFixture, public ::testing::WithParamInterface<PlantCase> {
protected:
    // A display, an empty parameter and an installed firmware file, so every link can replace
    // something that exists.
    void SetUp() override {
        EdidFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        displays().plug("0", "DP-1", kOwnEdid);
        displays().setParameter("");
        installEdid(kEdid);
    }
};

TEST_P(InstallEdidSymlink, IsNeverFollowed) {
    const std::filesystem::path outside = scratchDir() / "outside";
    std::filesystem::create_directories(outside);
    GetParam().plant(displays(), outside);
    // The snapshot is taken after planting, so it holds the moved entries. Whether the request
    // succeeds or fails, nothing under outside may change.
    const TreeSnapshot before = snapshotTree(outside);
    const ToolOutcome outcome = request(GetParam().op, kEdidVendor, kEdidProduct,
                                        GetParam().op == kWriteEdid ? kEdid : std::string());
    displays().settle();
    EXPECT_EQ(outcome.exitStatus, GetParam().status) << outcome.err;
    EXPECT_EQ(snapshotTree(outside), before);
}

// Only the two cases that write or remove the firmware file succeed; every other planted link
// makes the request fail.
INSTANTIATE_TEST_SUITE_P(
    , InstallEdidSymlink,
    ::testing::Values(
        PlantCase{"FirmwareDirectory", kWriteEdid, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.firmwareDir(), outside);
                  }},
        // The link itself is replaced by the new file, or deleted.
        PlantCase{"FirmwareFileWritten", kWriteEdid, kOk,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.firmwareFile(kEdidVendor, kEdidProduct), outside);
                  }},
        PlantCase{"FirmwareFileRemoved", kRemoveEdid, kOk,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.firmwareFile(kEdidVendor, kEdidProduct), outside);
                  }},
        PlantCase{"FirmwareFileTried", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.firmwareFile(kEdidVendor, kEdidProduct), outside);
                  }},
        PlantCase{"ConnectorEntry", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.connectorDir("0", "DP-1"), outside);
                  }},
        PlantCase{"ConnectorEntryLeavingDevices", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      const std::filesystem::path entry = tree.connectorDir("0", "DP-1");
                      // devices/ must exist for the link's path to resolve through it.
                      std::filesystem::create_directories(tree.sysDir() / "devices");
                      std::filesystem::rename(entry, outside / "card0-DP-1");
                      // The link begins with ../../devices, like the ones sysfs makes, then climbs
                      // back out to outside; that form must still be refused.
                      std::filesystem::create_symlink(
                          "../../devices/../../../scratch/outside/card0-DP-1", entry);
                  }},
        PlantCase{"ConnectorStatus", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.connectorDir("0", "DP-1") / "status", outside);
                  }},
        PlantCase{"ConnectorEdid", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.connectorDir("0", "DP-1") / "edid", outside);
                  }},
        PlantCase{"Parameter", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      replaceByLink(tree.parameterFile(), outside);
                  }},
        PlantCase{"DebugfsOverride", kTry, kFailed,
                  [](FakeDisplays& tree, const std::filesystem::path& outside) {
                      // Without the parameter file the tool goes to the debugfs override instead,
                      // which is where the link waits.
                      std::filesystem::remove(tree.parameterFile());
                      tree.addDebugfs("0", "DP-1");
                      replaceByLink(tree.debugfsDir("0", "DP-1") / "edid_override", outside);
                  }}),
    [](const ::testing::TestParamInfo<PlantCase>& info) { return info.param.name; });

// sysfs shows every connector in class/drm as a link into devices/: that form is followed, and
// nothing else on the way.
using InstallEdidSysfsLink = EdidFixture;

// The connector's entry is moved under devices/ and linked back with the relative path sysfs uses;
// the trial must follow it and succeed.
TEST_F(InstallEdidSysfsLink, IntoDevicesIsFollowed) {
    const std::filesystem::path device =
        displays().sysDir() / "devices/pci0000:00/0000:00:02.0/drm/card0/card0-DP-1";
    displays().plug("0", "DP-1", kOwnEdid);
    std::filesystem::create_directories(device.parent_path());
    std::filesystem::rename(displays().connectorDir("0", "DP-1"), device);
    std::filesystem::create_symlink("../../devices/pci0000:00/0000:00:02.0/drm/card0/card0-DP-1",
                                    displays().connectorDir("0", "DP-1"));
    displays().setParameter("");
    installEdid(kEdid);

    const ToolOutcome outcome = tryEdid(true);
    EXPECT_EQ(outcome.exitStatus, kOk) << outcome.err;
    displays().settle();
    // Read through the real device directory, so the EDID went where the link points.
    EXPECT_EQ(readFile(device / "edid"), kEdid);
}

} // namespace
