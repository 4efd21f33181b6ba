// The program Vantorix from outside: --help and --version answer without a window, even where no
// window could open, and a display set that cannot be read is an error, not an empty window.

#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

struct ProgramCase {
    std::vector<std::string> arguments;
    int status;
    std::string_view outStart; // what standard output starts with
    std::string_view errPart;  // what standard error contains
};

void PrintTo(const ProgramCase& program, std::ostream* out) {
    for (const std::string& argument : program.arguments) {
        *out << argument << ' ';
    }
}

class ProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramTest, AnswersWithoutAWindow) {
    const ProgramCase& program = GetParam();
    // No display and a window system that needs one: a window would fail to open.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ToolRun run;
    run.executable = VANTORIX_APP;
    run.arguments = program.arguments;
    const ToolOutcome outcome = runTool(run);
    ASSERT_TRUE(outcome.exitStatus.has_value()) << "ended by signal " << outcome.signal;
    EXPECT_EQ(*outcome.exitStatus, program.status) << outcome.err;
    EXPECT_TRUE(outcome.out.starts_with(program.outStart)) << outcome.out;
    EXPECT_NE(outcome.err.find(program.errPart), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramTest,
    ::testing::Values(ProgramCase{{"--help"}, 0, "Usage: Vantorix", ""},
                      ProgramCase{{"-h"}, 0, "Usage: Vantorix", ""},
                      ProgramCase{{"--version"}, 0, "Vantorix " VANTORIX_VERSION "\n", ""},
                      ProgramCase{{"--displays"}, 1, "", "--displays needs a FILE"},
                      ProgramCase{
                          {"--displays=/nonexistent/set.plist"}, 1, "", "/nonexistent/set.plist"}));

} // namespace
