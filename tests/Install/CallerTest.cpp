// Who may ask: only root and members of the administrators' group change files through the tool,
// whatever rights the tool itself has; anyone who may run it reads, with their own rights.

#include "ToolCopyFixture.h"

#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;

// A setuid-root copy that every user may run, so that the tool's own check is what decides.
class InstallCaller : public ToolCopyFixture {
protected:
    void SetUp() override {
        ToolCopyFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        _copy = makeCopy(0, 0, 04755);
        // An installed override, which every change below would touch.
        writeFile(overrideFile(kVendor, kProduct), plistPayload("earlier"));
        ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
    }

    [[nodiscard]] const std::filesystem::path& copy() const { return _copy; }

    // A request of `op`, or with `op` 0 the terminal's --removeall, from nobody.
    [[nodiscard]] ToolOutcome ask(std::int32_t op, bool admin) const {
        if (op == 0) {
            return runCopy(_copy, kNobody, admin, "", {"--removeall"});
        }
        const std::string payload = op == kWrite ? plistPayload("from nobody") : std::string();
        return runCopy(_copy, kNobody, admin, makeRequest(op, kVendor, kProduct, payload, kNobody));
    }

private:
    std::filesystem::path _copy;
};

class InstallChangeRequest : public InstallCaller,
                             public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(InstallChangeRequest, FromOutsideTheAdministratorsGroupIsRefusedWith255) {
    const TreeSnapshot before = snapshotOverrides();
    const ToolOutcome refused = ask(GetParam(), false);
    EXPECT_EQ(refused.exitStatus, kRefused) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(snapshotOverrides(), before);
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("installed"));
}

TEST_P(InstallChangeRequest, FromAnAdministratorIsServed) {
    const ToolOutcome served = ask(GetParam(), true);
    EXPECT_EQ(served.exitStatus, kOk) << served.err;
    const std::string expected = GetParam() == kWrite   ? plistPayload("from nobody")
                                 : GetParam() == kProbe ? plistPayload("installed")
                                                        : plistPayload("earlier");
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), expected);
}

INSTANTIATE_TEST_SUITE_P(, InstallChangeRequest,
                         ::testing::Values(kWrite, kRemove, kRemoveAll, kProbe, 0),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             switch (info.param) {
                             case kWrite:
                                 return "Write";
                             case kRemove:
                                 return "Remove";
                             case kRemoveAll:
                                 return "RemoveAll";
                             case kProbe:
                                 return "Probe";
                             default:
                                 return "RemoveAllAtTheTerminal";
                             }
                         });

TEST_F(InstallCaller, WhosePrimaryGroupIsTheAdministratorsGroupIsServed) {
    ToolRun run;
    run.executable = copy();
    run.user = kNobody;
    run.group = adminGroup();
    run.input = makeRequest(kRemove, kVendor, kProduct, "", kNobody);
    EXPECT_EQ(runTool(run).exitStatus, kOk);
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("earlier"));
}

TEST_F(InstallCaller, ReadsWithItsOwnRights) {
    for (const auto& [op, expected] : {std::pair{kRead, plistPayload("installed")},
                                       std::pair{kReadBackup, plistPayload("earlier")}}) {
        const ToolOutcome read =
            runCopy(copy(), kNobody, false, makeRequest(op, kVendor, kProduct, "", kNobody));
        EXPECT_EQ(read.exitStatus, kOk) << read.err;
        EXPECT_EQ(read.out, expected);
    }
    // A file that only root may read stays unread, although the tool could read it as root.
    std::filesystem::permissions(overrideFile(kVendor, kProduct), std::filesystem::perms(0600));
    const ToolOutcome refused =
        runCopy(copy(), kNobody, true, makeRequest(kRead, kVendor, kProduct, "", kNobody));
    EXPECT_EQ(refused.exitStatus, kFailed);
    EXPECT_EQ(refused.out, "");
}

// Installed as root:admins mode 04750, the tool cannot even be started by anyone else.
TEST_F(InstallCaller, InstalledModeLetsOnlyAdministratorsRunTheTool) {
    ASSERT_EQ(::chown(copy().c_str(), 0, adminGroup()), 0);
    ASSERT_EQ(::chmod(copy().c_str(), kRepairedMode), 0);
    const TreeSnapshot before = snapshotOverrides();
    EXPECT_NE(ask(kRemove, false).exitStatus, kOk);
    EXPECT_EQ(snapshotOverrides(), before);
    EXPECT_EQ(ask(kRemove, true).exitStatus, kOk);
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("earlier"));
}

} // namespace
