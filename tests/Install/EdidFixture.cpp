/*
 * Gives each EDID test a FakeDisplays rooted at the served tool's override root, and wraps its
 * three tool calls: installing an EDID by request, a trial, and --apply-installed.
 */
#include "EdidFixture.h"

#include <unistd.h>

using namespace installop;
using namespace installstatus;

void EdidFixture::SetUp() {
    ServedRequestFixture::SetUp();
    if (!IsSkipped()) {
        // Left empty on a skip, so displays() must then go unused.
        _displays.emplace(overridesRoot());
    }
}

void EdidFixture::TearDown() {
    _displays.reset();
}

void EdidFixture::installEdid(const std::string& edid, std::uint32_t vendor,
                              std::uint32_t product) {
    const ToolOutcome outcome = request(kWriteEdid, vendor, product, edid);
    ASSERT_EQ(outcome.exitStatus, kOk) << outcome.err;
}

ToolOutcome EdidFixture::tryEdid(bool confirm, bool holdInput) {
    ToolRun run;
    run.executable = toolPath();
    run.input = makeRequest(kTry, kEdidVendor, kEdidProduct, "", ::getuid());
    if (confirm) {
        // The confirmation byte follows the request on standard input.
        run.input += '\x01';
    }
    run.holdInput = holdInput;
    // A trial ends by itself within its 15 seconds; past this, something is wrong.
    run.timeLimit = std::chrono::seconds(16);
    return runTool(run);
}

ToolOutcome EdidFixture::applyInstalled() {
    return send("", {"--apply-installed"});
}
