/*
 * Gives each test its own temporary folder of copies of the tool, with chosen owners and modes,
 * and runs them as other users through runTool. It also manages a setuid-root escalation helper.
 * SetUp skips without root, removes any helper left behind and creates the folder. TearDown
 * deletes the folder and the helper again. makeCopy and makeFolder build on _copyDir, so they need
 * SetUp to have run.
 */
#include "ToolCopyFixture.h"

#include <cstdlib>
#include <unistd.h>

void ToolCopyFixture::SetUp() {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making setuid-root copies of the tool and running them as another user "
                        "needs root: run as root";
    }
    InstallFixture::SetUp();
    removeEscalate();
    std::string dir = (std::filesystem::temp_directory_path() / "vantorix-copy-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    _copyDir = std::filesystem::canonical(dir);
    // Every user must reach the copy, as they reach an installed application.
    std::filesystem::permissions(_copyDir, std::filesystem::perms(0755));
}

void ToolCopyFixture::TearDown() {
    if (_copyDir.empty()) {
        return; // skipped
    }
    std::filesystem::remove_all(_copyDir);
    removeEscalate();
}

std::filesystem::path ToolCopyFixture::makeCopy(uid_t owner, gid_t group, mode_t mode,
                                                const std::string& folder) const {
    // With folder "sub" the copy is <copyDir>/sub/Install. copy_file does not create that folder,
    // so it must already exist, for example from makeFolder.
    std::filesystem::path copy = (folder.empty() ? _copyDir : _copyDir / folder) / "Install";
    std::filesystem::copy_file(toolPath(), copy);
    // Changing the owner clears the set-user-ID bit, so the mode comes last.
    if (::chown(copy.c_str(), owner, group) != 0 || ::chmod(copy.c_str(), mode) != 0) {
        ADD_FAILURE() << "cannot prepare " << copy;
    }
    return copy;
}

std::filesystem::path ToolCopyFixture::makeFolder(const std::string& name, uid_t owner,
                                                  mode_t mode) const {
    std::filesystem::path folder = _copyDir / name;
    std::filesystem::create_directory(folder);
    // The owner's id is also used as the group id, so kNobody gives 65534:65534.
    if (::chown(folder.c_str(), owner, owner) != 0 || ::chmod(folder.c_str(), mode) != 0) {
        ADD_FAILURE() << "cannot prepare " << folder;
    }
    return folder;
}

std::filesystem::path ToolCopyFixture::escalate() {
    return VANTORIX_TEST_ESCALATE;
}

std::string ToolCopyFixture::escalateLog() {
    return readFile(escalate().string() + ".log");
}

// In a directory of root's own, so no other user can replace it, owned by root with the
// set-user-ID bit.
void ToolCopyFixture::installEscalate() {
    const std::filesystem::path dir = escalate().parent_path();
    // The directory must be new: if it already exists the test stops rather than reuse it.
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0) << dir << " exists already";
    // Set again because the mode given to mkdir is narrowed by the umask.
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    std::filesystem::copy_file(VANTORIX_TEST_ESCALATE_BUILD, escalate());
    ASSERT_EQ(::chown(escalate().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(escalate().c_str(), 04755), 0);
}

// A setuid-root program that runs anything as root must not outlive the test.
void ToolCopyFixture::removeEscalate() {
    std::filesystem::remove_all(escalate().parent_path());
}

ToolOutcome ToolCopyFixture::runCopy(const std::filesystem::path& copy, uid_t user, bool admin,
                                     std::string input, std::vector<std::string> arguments) {
    ToolRun run;
    run.executable = copy;
    run.arguments = std::move(arguments);
    run.input = std::move(input);
    run.user = user;
    if (admin) {
        // Only the administrators' group is given; without admin, runTool clears the supplementary
        // groups.
        run.groups = {adminGroup()};
    }
    run.timeLimit = std::chrono::seconds(30);
    return runTool(run);
}

struct stat statOf(const std::filesystem::path& path) {
    struct stat st {};
    // lstat describes a link itself, not its target. A failed call records a test failure and
    // returns the zeroed struct.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}
