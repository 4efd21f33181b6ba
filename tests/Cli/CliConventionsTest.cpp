// vantorix-cli's conventions, the same for every command: --version, help in three spellings,
// --option=value, "--" ending the options, "-o -" for standard output, and every failure an exit
// status of 1 with one message on standard error, never an abort.

#include "CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

// A readable corpus block, so that in the edid failure case below only the extra option can be
// what fails.
const fs::path kCorpusBlock = fs::path(VANTORIX_EDID_CORPUS_DIR) / "aoc-1619w-vga.bin";

TEST(CliConventions, VersionNamesTheProgramAndItsVersion) {
    const ToolOutcome outcome = runCli({"--version"});
    EXPECT_EQ(outcome.exitStatus, 0);
    // regex_match must match the whole output, so --version prints exactly one line with the name
    // and three dotted numbers, and nothing else.
    EXPECT_TRUE(
        std::regex_match(outcome.out, std::regex("vantorix-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << outcome.out;
}

TEST(CliConventions, HelpOfACommandInEverySpelling) {
    // The last spelling puts --help after a positional argument, so help is given even when the
    // command's arguments are incomplete.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"help", "gtf"}, {"gtf", "--help"}, {"gtf", "-h"}, {"gtf", "1", "--help"}}) {
        SCOPED_TRACE(arguments.back());
        const ToolOutcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.exitStatus, 0);
        // rfind with position 0 only tests whether the output begins with the usage line.
        EXPECT_EQ(outcome.out.rfind("Usage: vantorix-cli gtf WIDTH HEIGHT REFRESH\n", 0), 0U)
            << outcome.out;
    }
    // A bare "help" prints the same general help as --help.
    EXPECT_EQ(runCli({"help"}).out, runCli({"--help"}).out);
}

TEST(CliConventions, OptionValueMayFollowAnEqualsSign) {
    const fs::path folder = fs::path(VANTORIX_CLI_OVERRIDES).parent_path() / "conventions";
    // create_directories does nothing if the folder exists, so the tool always has a folder it can
    // write into.
    fs::create_directories(folder);
    const std::string file = (folder / "pump.png").string();
    // Both spellings write the same file, so their JSON reports must be equal member for member.
    EXPECT_EQ(runCliJson({"pattern", "pump", "32", "24", "--frame=3", "--output=" + file}),
              runCliJson({"pattern", "pump", "32", "24", "--frame", "3", "-o", file}));
}

TEST(CliConventions, DoubleDashEndsTheOptions) {
    // --json before "--" is still an option, and the three numbers after it are positional, so the
    // output must equal the ordinary spelling.
    const ToolOutcome gtf = runCli({"gtf", "--json", "--", "1024", "768", "75"});
    EXPECT_EQ(gtf.exitStatus, 0) << gtf.err;
    EXPECT_EQ(gtf.out, runCli({"gtf", "1024", "768", "75", "--json"}).out);
    // After "--", "--json" is a file name, so edid tries to read a file by that name and fails.
    const ToolOutcome outcome = runCli({"edid", "--", "--json"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "vantorix-cli: cannot read --json\n");
}

TEST(CliConventions, DashAsOutputWritesTheImageToStandardOutput) {
    const ToolOutcome outcome = runCli({"pattern", "squares", "64", "48", "-o", "-"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    // Standard output must begin with the eight-byte PNG signature, and standard error must stay
    // empty.
    EXPECT_EQ(outcome.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CliConventions, FileNameThatIsNotUtf8IsPrintedWithAReplacementCharacter) {
    const fs::path folder = fs::path(VANTORIX_CLI_OVERRIDES).parent_path() / "conventions";
    fs::create_directories(folder);
    // The byte \xe9 is not valid UTF-8 on its own, so the name is reported with the UTF-8
    // replacement character in its place while the file on disk keeps the raw byte.
    const std::string file = (folder / "latin1-\xe9.png").string();
    const nlohmann::json json = runCliJson({"pattern", "white", "8", "8", "-o", file});
    EXPECT_EQ(json["file"], (folder / "latin1-\xef\xbf\xbd.png").string());
    EXPECT_TRUE(fs::exists(file));
}

struct Failure {
    std::vector<std::string> arguments;
    // One case: the command line and the exact text expected after the program's prefix.
    const char* message; // the whole of standard error after "vantorix-cli: "
};

TEST(CliConventions, EveryFailureIsOneMessageAndStatusOne) {
    // The cases cover a missing command, an unknown help topic, two topics, a stray option, an
    // option without its value, "-o -" with --json, an unwritable path, an option another command
    // takes, and an extra positional.
    const std::vector<Failure> cases = {
        {{"--json"}, "--json needs a COMMAND (see vantorix-cli --help)"},
        {{"help", "frobnicate"}, "unknown command 'frobnicate' (see vantorix-cli --help)"},
        {{"help", "gtf", "edid"}, "help takes one COMMAND"},
        {{"gtf", "--width", "1024"}, "gtf takes WIDTH HEIGHT REFRESH, not '--width'"},
        {{"pattern", "white", "8", "8", "-o"},
         "pattern takes TYPE WIDTH HEIGHT [--frame T] -o "
         "FILE.png, not -o without its value"},
        {{"pattern", "white", "8", "8", "-o", "-", "--json"},
         "pattern -o - writes the image to standard output, which leaves no room for --json"},
        {{"pattern", "white", "8", "8", "-o", "/nonexistent/folder/x.png"},
         "cannot write '/nonexistent/folder/x.png'"},
        {{"edid", kCorpusBlock.string(), "--displays=sample"},
         "edid takes FILE, not '--displays=sample'"},
        {{"displays", "--displays", "sample", "extra"},
         "displays takes [--displays FILE] [--measure SECONDS], not 'extra'"},
    };
    for (const Failure& failure : cases) {
        SCOPED_TRACE(failure.arguments.front() + " " + failure.arguments.back());
        const ToolOutcome outcome = runCli(failure.arguments);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(outcome.out, "");
        // The whole of standard error is compared, so a second line, a missing newline or another
        // prefix fails the case.
        EXPECT_EQ(outcome.err, "vantorix-cli: " + std::string(failure.message) + "\n");
    }
}

} // namespace
