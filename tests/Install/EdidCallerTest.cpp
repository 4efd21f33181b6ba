// Only an administrator changes the displays' Linux EDID, and only root's service applies them at
// start: anyone else, running the installed (setuid-root) tool, changes nothing.

#include "ToolCopyFixture.h"

#include "FakeDisplays.h"

#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

// One refused caller: the request it sends, or 0 for the start-up apply, and whether it runs as an
// administrator.
struct CallerCase {
    const char* name;
    std::int32_t op; // 0: the tool started with --apply-installed
    bool admin;
};

class InstallEdidCaller : public ToolCopyFixture,
                          public ::testing::WithParamInterface<CallerCase> {};

// The EDID is first installed through the served tool. A copy made by makeCopy is then run as
// kNobody, and every case must be refused with the override tree unchanged.
TEST_P(InstallEdidCaller, WithoutTheRightChangesNothing) {
    FakeDisplays displays(overridesRoot());
    const std::string edid = makeEdid(kEdidVendor, kEdidProduct, 2, 9);
    displays.plug("0", "DP-1", makeEdid(kEdidVendor, kEdidProduct, 1, 1));
    displays.setParameter("");
    ASSERT_EQ(request(kWriteEdid, kEdidVendor, kEdidProduct, edid).exitStatus, kOk);
    const std::filesystem::path copy = makeCopy(0, adminGroup(), kRepairedMode);
    const TreeSnapshot before = snapshotOverrides();

    const CallerCase& caller = GetParam();
    // The apply cases send no request and pass --apply-installed. The others build a request with
    // kNobody as its caller, carrying the EDID only for kWriteEdid.
    const ToolOutcome outcome =
        caller.op == 0
            ? runCopy(copy, kNobody, caller.admin, "", {"--apply-installed"})
            : runCopy(copy, kNobody, caller.admin,
                      makeRequest(caller.op, kEdidVendor, kEdidProduct,
                                  caller.op == kWriteEdid ? edid : std::string(), kNobody));
    displays.settle();
    EXPECT_EQ(outcome.exitStatus, kRefused);
    EXPECT_EQ(snapshotOverrides(), before);
}

// Even an administrator is refused --apply-installed.
INSTANTIATE_TEST_SUITE_P(, InstallEdidCaller,
                         ::testing::Values(CallerCase{"WriteEdid", kWriteEdid, false},
                                           CallerCase{"Try", kTry, false},
                                           CallerCase{"RemoveEdid", kRemoveEdid, false},
                                           CallerCase{"RemoveAll", kRemoveAll, false},
                                           CallerCase{"ApplyInstalled", 0, false},
                                           CallerCase{"ApplyInstalledByAnAdministrator", 0, true}),
                         [](const ::testing::TestParamInfo<CallerCase>& info) {
                             return info.param.name;
                         });

} // namespace
