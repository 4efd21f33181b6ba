// The tool's command line: the usage text only for the exact help arguments; every other argument
// list leaves the tool reading a request from standard input.

#include "InstallFixture.h"

#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;

// Runs the test tool with a chosen argv[0], so the usage text can be checked against the name it
// was invoked as, apart from the executable's path.
ToolOutcome runWith(const std::string& argv0, std::vector<std::string> arguments,
                    std::string input) {
    ToolRun run;
    run.executable = VANTORIX_TEST_TOOL;
    run.argv0 = argv0;
    run.arguments = std::move(arguments);
    run.input = std::move(input);
    return runTool(run);
}

// A test name for an argument list: letters and digits kept, punctuation spelled out.
std::string nameOf(const std::vector<std::string>& arguments) {
    std::string name;
    for (const std::string& argument : arguments) {
        // An underscore separates arguments, with none before the first: {"--removeall", "now"}
        // gives "DashDashremoveall_now".
        name += name.empty() ? "" : "_";
        for (const char c : argument) {
            // Only '-' and '?' are spelled out: "-?" becomes "DashQuestionMark". Other characters
            // are kept as they are.
            name += c == '-' ? "Dash" : c == '?' ? "QuestionMark" : std::string(1, c);
        }
    }
    // An empty list would give an empty name, which gtest does not accept for a test.
    return name.empty() ? "NoArguments" : name;
}

class InstallHelp : public InstallFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(InstallHelp, PrintsUsageWithInvocationNameAndReadsNoRequest) {
    // A request waits on standard input: help must not serve it.
    const ToolOutcome help = runWith("display-tool", {GetParam()},
                                     makeRequest(kWrite, kVendor, kProduct, "payload", ::getuid()));
    // Help succeeds and writes its text to standard error, with "display-tool" taken from argv[0].
    EXPECT_EQ(help.exitStatus, kOk);
    EXPECT_EQ(help.err, "Use display-tool --removeall to remove all custom display settings.\n"
                        "At start, display-tool --apply-installed applies the installed displays' "
                        "EDID.\n");
    EXPECT_EQ(help.out, "");
    // The waiting write request was not served: no overrides tree was created.
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// These four spellings are the only ones expected to print the usage text; the near misses are
// listed at 716.
INSTANTIATE_TEST_SUITE_P(, InstallHelp, ::testing::Values("--help", "-help", "-h", "-?"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return nameOf({info.param});
                         });

class InstallOtherArguments : public ServedRequestFixture,
                              public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(InstallOtherArguments, ServeTheRequestOnStandardInput) {
    const std::string payload = plistPayload("payload");
    // argv[0] is the tool's own path here, as in a normal start.
    const ToolOutcome served = runWith(toolPath(), GetParam(),
                                       makeRequest(kWrite, kVendor, kProduct, payload, ::getuid()));
    EXPECT_EQ(served.exitStatus, kOk);
    EXPECT_EQ(served.err, "");
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), payload);
}

TEST_P(InstallOtherArguments, WaitForATokenOnStandardInput) {
    // Empty standard input: the tool refuses quietly and creates nothing.
    const ToolOutcome refused = runWith(toolPath(), GetParam(), "");
    EXPECT_EQ(refused.exitStatus, kRefused);
    EXPECT_EQ(refused.err, "");
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// Each case is close to a help or terminal argument (wrong case, an extra character, a repeat, a
// trailing word), so only an exact match counts.
INSTANTIATE_TEST_SUITE_P(, InstallOtherArguments,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--helpx"},
                                           std::vector<std::string>{"-hh"},
                                           std::vector<std::string>{"help"},
                                           std::vector<std::string>{"--HELP"},
                                           std::vector<std::string>{"--help", "--help"},
                                           std::vector<std::string>{"--removeall", "now"},
                                           std::vector<std::string>{"--removeallx"},
                                           std::vector<std::string>{"--self-repairx"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return nameOf(info.param);
                         });

} // namespace
