// vantorix-cli's commands that only look: they write nothing into the application's folder, the
// overrides folder or the preferences, never start the privileged tool (whose place holds a
// stand-in that records every start), and print nothing on standard error when they succeed
// without a desktop session, in an empty environment.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kScratch = fs::path(VANTORIX_CLI_READ_OVERRIDES).parent_path() / "CliReadScratch";

// Every path below each folder that exists.
std::set<fs::path> filesBelow(const std::vector<fs::path>& folders) {
    std::set<fs::path> files;
    for (const fs::path& folder : folders) {
        if (!fs::exists(folder)) {
            continue;
        }
        files.insert(folder);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.insert(entry.path());
        }
    }
    return files;
}

// Runs the read bundle's copy with only HOME and XDG_CONFIG_HOME set, both scratch folders.
ToolOutcome runWithoutSession(const std::vector<std::string>& arguments) {
    ToolRun run;
    run.executable = "/usr/bin/env";
    run.arguments = {"-i", "HOME=" + (kScratch / "home").string(),
                     "XDG_CONFIG_HOME=" + (kScratch / "config").string(), VANTORIX_CLI_READ_BUNDLE};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    return runTool(run);
}

TEST(CliReadOnly, ReadingCommandsCreateNothingStartNoToolAndStayQuiet) {
    fs::remove_all(kScratch);
    fs::remove_all(VANTORIX_CLI_READ_RECORDS);
    fs::create_directories(VANTORIX_CLI_READ_RECORDS);
    fs::create_directories(kScratch / "output");
    const std::string block = (fs::path(VANTORIX_EDID_CORPUS_DIR) / "aoc-1619w-vga.bin").string();
    const std::string png = (kScratch / "output" / "pattern.png").string();
    const std::vector<std::vector<std::string>> commands = {
        {"edid", block},
        {"edid", block, "--json"},
        {"gtf", "1024", "768", "75"},
        {"gtf", "1024", "768", "75", "--json"},
        {"pattern", "mixed", "320", "240", "-o", png},
        {"pattern", "convergence", "320", "240", "-o", png, "--json"},
        {"pattern", "mixed", "64", "48", "-o", "-"},
        {"help", "displays"},
    };
    const std::vector<fs::path> watched = {fs::path(VANTORIX_CLI_READ_BUNDLE).parent_path(),
                                           VANTORIX_CLI_READ_OVERRIDES, kScratch / "config",
                                           kScratch / "home", VANTORIX_CLI_READ_RECORDS};
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const std::set<fs::path> before = filesBelow(watched);
        const ToolOutcome outcome = runWithoutSession(arguments);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_FALSE(outcome.out.empty());
        EXPECT_EQ(filesBelow(watched), before); // the tool's records among them
    }
}

// Listing displays and printing an override read installed files but never start the checks a
// change needs: run by a user outside the administrators' group, whom the tool's probe would turn
// away with a line on standard error, they succeed without a word of it.
TEST(CliReadOnly, ListingAndPrintingAskTheToolForNothingButReads) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "running the program as another user needs root";
    }
    const std::vector<std::vector<std::string>> commands = {
        {"displays", "--displays", "sample"},
        {"displays", "--displays", "sample", "--json"},
        {"override", "--displays", "sample", "--display", "1"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        ToolRun run;
        run.executable = "/usr/bin/env";
        run.arguments = {"-i", "HOME=/nonexistent", VANTORIX_CLI_BUNDLE};
        run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
        run.user = 65534;
        const ToolOutcome outcome = runTool(run);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_FALSE(outcome.out.empty());
    }
}

} // namespace
