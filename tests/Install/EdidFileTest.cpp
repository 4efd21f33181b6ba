// The display's Linux EDID written as its firmware file: checked whole as root before it is
// written, written whole, in a directory of root's alone, never through a symbolic link.

#include "EdidFixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

using InstallEdidFile = EdidFixture;

TEST_F(InstallEdidFile, InstallWritesTheOverrideAndTheFirmwareFile) {
    const std::string edid = makeEdid(kEdidVendor, kEdidProduct, 3, 1);
    ASSERT_EQ(request(kWrite, kEdidVendor, kEdidProduct, plistPayload("override")).exitStatus, kOk);
    installEdid(edid);
    EXPECT_EQ(readFile(overrideFile(kEdidVendor, kEdidProduct)), plistPayload("override"));
    const std::filesystem::path file = displays().firmwareDir() / "vantorix-10ac-a0c4.bin";
    EXPECT_EQ(readFile(file), edid);
    EXPECT_EQ(modeOf(file), 0644U);
    EXPECT_EQ(entriesOf(displays().firmwareDir()), std::set<std::string>{file.filename()});

    // Written again, the file is replaced whole; taken back, nothing of it stays.
    const std::string second = makeEdid(kEdidVendor, kEdidProduct, 1, 2);
    installEdid(second);
    EXPECT_EQ(readFile(file), second);
    ASSERT_EQ(request(kRemoveEdid, kEdidVendor, kEdidProduct).exitStatus, kOk);
    EXPECT_EQ(entriesOf(displays().firmwareDir()), std::set<std::string>{});
}

TEST_F(InstallEdidFile, MissingFirmwareDirectoryIsCreatedForRootAlone) {
    std::filesystem::remove_all(displays().firmwareDir().parent_path());
    installEdid(makeEdid(kEdidVendor, kEdidProduct, 1, 1));
    for (const std::filesystem::path& dir :
         {displays().firmwareDir(), displays().firmwareDir().parent_path()}) {
        EXPECT_EQ(modeOf(dir), 0755U) << dir;
    }
}

struct BadEdidCase {
    const char* name;
    std::string edid;
};

std::string withByte(std::string edid, std::size_t offset, int value) {
    edid[offset] = static_cast<char>(value);
    return edid;
}

const std::string kGood = makeEdid(kEdidVendor, kEdidProduct, 2, 1);

class InstallBadEdid : public EdidFixture, public ::testing::WithParamInterface<BadEdidCase> {};

TEST_P(InstallBadEdid, ChangesNothing) {
    const TreeSnapshot before = snapshotOverrides();
    const ToolOutcome outcome = request(kWriteEdid, kEdidVendor, kEdidProduct, GetParam().edid);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_NE(outcome.err, "");
    EXPECT_EQ(snapshotOverrides(), before);
}

INSTANTIATE_TEST_SUITE_P(
    , InstallBadEdid,
    ::testing::Values(BadEdidCase{"Empty", ""},
                      BadEdidCase{"BaseChecksum", withByte(kGood, 20, kGood[20] + 1)},
                      BadEdidCase{"ExtensionChecksum", withByte(kGood, 200, kGood[200] + 1)},
                      BadEdidCase{"Header", withByte(kGood, 0, 1)},
                      // Two whole blocks of an EDID whose base block counts two extensions.
                      BadEdidCase{"BlockCount",
                                  makeEdid(kEdidVendor, kEdidProduct, 3, 1).substr(0, 256)},
                      BadEdidCase{"NotWholeBlocks", kGood.substr(0, 200)},
                      BadEdidCase{"SeventeenBlocks", makeEdid(kEdidVendor, kEdidProduct, 17, 1)},
                      BadEdidCase{"ForeignVendor", makeEdid(kEdidVendor + 1, kEdidProduct, 2, 1)},
                      BadEdidCase{"ForeignProduct", makeEdid(kEdidVendor, kEdidProduct + 1, 2, 1)}),
    [](const ::testing::TestParamInfo<BadEdidCase>& info) { return info.param.name; });

// A firmware directory that someone else could write to, or that is not root's, is not written
// in: a file there could be replaced before the kernel loads it.
struct DirectoryCase {
    const char* name;
    uid_t owner;
    mode_t mode;
};

class InstallUntrustedFirmwareDirectory : public EdidFixture,
                                          public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(InstallUntrustedFirmwareDirectory, IsRefused) {
    const std::filesystem::path dir = displays().firmwareDir();
    ASSERT_EQ(::chown(dir.c_str(), GetParam().owner, 0), 0);
    ASSERT_EQ(::chmod(dir.c_str(), GetParam().mode), 0);
    const ToolOutcome outcome = request(kWriteEdid, kEdidVendor, kEdidProduct, kGood);
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_EQ(entriesOf(dir), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, InstallUntrustedFirmwareDirectory,
                         ::testing::Values(DirectoryCase{"WritableByOthers", 0, 0777},
                                           DirectoryCase{"WritableByItsGroup", 0, 0775},
                                           DirectoryCase{"OwnedByAUser", 65534, 0755}),
                         [](const ::testing::TestParamInfo<DirectoryCase>& info) {
                             return info.param.name;
                         });

} // namespace
