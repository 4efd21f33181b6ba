// How the tool comes to run as root: a repaired (setuid-root) copy serves at once, an unrepaired
// one relays through the escalation command to a privileged copy that repairs the executable, and
// the repair itself refuses users and a second repair at the same time.

#include "InstallFixture.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;
constexpr uid_t kNobody = 65534; // user and group "nobody"/"nogroup"
constexpr std::size_t kKiB = 1024;

class InstallPrivilege : public InstallFixture {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "making setuid-root copies of the tool and running them as another "
                            "user needs root: run as root";
        }
        InstallFixture::SetUp();
        removeEscalate();
        std::string dir =
            (std::filesystem::temp_directory_path() / "vantorix-copy-XXXXXX").string();
        ASSERT_NE(::mkdtemp(dir.data()), nullptr);
        _copyDir = std::filesystem::canonical(dir);
        // Every user must reach the copy, as they reach an installed application.
        std::filesystem::permissions(_copyDir, std::filesystem::perms(0755));
    }

    void TearDown() override {
        if (_copyDir.empty()) {
            return; // skipped
        }
        std::filesystem::remove_all(_copyDir);
        removeEscalate();
    }

    // A copy of the tool under test with this owner and mode, as an installation would hold it.
    [[nodiscard]] std::filesystem::path makeCopy(uid_t owner, gid_t group, mode_t mode) const {
        std::filesystem::path copy = _copyDir / "Install";
        std::filesystem::copy_file(toolPath(), copy);
        // Changing the owner clears the set-user-ID bit, so the mode comes last.
        if (::chown(copy.c_str(), owner, group) != 0 || ::chmod(copy.c_str(), mode) != 0) {
            ADD_FAILURE() << "cannot prepare " << copy;
        }
        return copy;
    }

    static std::filesystem::path escalate() { return VANTORIX_TEST_ESCALATE; }
    static std::string escalateLog() { return readFile(escalate().string() + ".log"); }

    // Puts the test escalation program where the tool under test looks for it: in a directory of
    // root's own, so no other user can replace it, owned by root with the set-user-ID bit.
    static void installEscalate() {
        const std::filesystem::path dir = escalate().parent_path();
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0) << dir << " exists already";
        std::filesystem::permissions(dir, std::filesystem::perms(0755));
        std::filesystem::copy_file(VANTORIX_TEST_ESCALATE_BUILD, escalate());
        ASSERT_EQ(::chown(escalate().c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(escalate().c_str(), 04755), 0);
    }

    // A setuid-root program that runs anything as root must not outlive the test.
    static void removeEscalate() { std::filesystem::remove_all(escalate().parent_path()); }

    static ToolOutcome runCopy(const std::filesystem::path& copy, uid_t user, std::string input,
                               std::vector<std::string> arguments = {}) {
        ToolRun run;
        run.executable = copy;
        run.arguments = std::move(arguments);
        run.input = std::move(input);
        run.user = user;
        return runTool(run);
    }

private:
    std::filesystem::path _copyDir;
};

struct stat statOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::string randomPayload(std::size_t size) {
    std::mt19937 random(40976);
    std::string payload(size, '\0');
    for (char& c : payload) {
        c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    return payload;
}

TEST_F(InstallPrivilege, SetuidRootCopyServesAUserWithoutEscalation) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 04755);
    const ToolOutcome outcome =
        runCopy(copy, kNobody, makeRequest(kWrite, kVendor, kProduct, "from nobody", kNobody));
    EXPECT_EQ(outcome.exitStatus, kOk) << outcome.err;
    EXPECT_EQ(escalateLog(), "");
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), "from nobody");
    for (const std::filesystem::path& path :
         {vendorDir(kVendor), overrideFile(kVendor, kProduct), backupFile(kVendor, kProduct)}) {
        EXPECT_EQ(statOf(path).st_uid, 0U) << path;
    }
}

TEST_F(InstallPrivilege, UnrepairedCopyRelaysThroughEscalationAndRepairsItself) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const std::string logLine = copy.string() + " --self-repair\n";
    // Many relay pieces each way, more than a pipe holds.
    const std::string payload = randomPayload(200 * kKiB);

    const ToolOutcome written =
        runCopy(copy, kNobody, makeRequest(kWrite, kVendor, kProduct, payload, kNobody));
    EXPECT_EQ(written.exitStatus, kOk) << written.err;
    EXPECT_EQ(escalateLog(), logLine);
    EXPECT_EQ(statOf(copy).st_uid, 0U);
    EXPECT_EQ(statOf(copy).st_mode & 07777, 04755U);
    EXPECT_TRUE(readFile(overrideFile(kVendor, kProduct)) == payload);

    // Unrepaired again, so that the read goes through the relay as well.
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
    const ToolOutcome read =
        runCopy(copy, kNobody, makeRequest(kRead, kVendor, kProduct, "", kNobody));
    EXPECT_EQ(read.exitStatus, kOk) << read.err;
    EXPECT_EQ(escalateLog(), logLine + logLine);
    EXPECT_EQ(read.out.size(), payload.size());
    EXPECT_TRUE(read.out == payload);
}

TEST_F(InstallPrivilege, RelayEndsWithThePrivilegedCopysStatus) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const std::string token = makeToken(::getpid(), kNobody);
    const std::array<std::pair<std::string, int>, 3> requests{
        {{token + makeRecord(kWrite, kVendor, kProduct, 0).substr(0, 5), kShortRecord},
         {token + makeRecord(9, kVendor, kProduct, 0), kFailed},
         {token + makeRecord(kWrite, kVendor, kProduct, -1), kFailed}}};
    for (const auto& [input, status] : requests) {
        ASSERT_EQ(::chmod(copy.c_str(), 0755), 0); // unrepaired, so that it relays again
        EXPECT_EQ(runCopy(copy, kNobody, input).exitStatus, status);
    }
    const std::string logLine = copy.string() + " --self-repair\n";
    EXPECT_EQ(escalateLog(), logLine + logLine + logLine);
}

// Input beyond the request, which the copy never reads, fills the pipe to the copy while the copy's
// output fills the pipe back: the relay must drain the one while the other is full.
TEST_F(InstallPrivilege, RelayEndsWhenInputGoesBeyondTheRequest) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const std::string payload = randomPayload(200 * kKiB);
    writeFile(overrideFile(kVendor, kProduct), payload);
    ToolRun run;
    run.executable = copy;
    run.input = makeRequest(kRead, kVendor, kProduct, "", kNobody) + std::string(300 * kKiB, 'x');
    run.user = kNobody;
    run.timeLimit = std::chrono::seconds(30);
    const ToolOutcome read = runTool(run);
    EXPECT_FALSE(read.timedOut);
    EXPECT_EQ(read.exitStatus, kOk) << read.err;
    EXPECT_TRUE(read.out == payload);
}

TEST_F(InstallPrivilege, MissingEscalationProgramEndsWith255) {
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const ToolOutcome outcome =
        runCopy(copy, kNobody, makeRequest(kWrite, kVendor, kProduct, "payload", kNobody));
    EXPECT_EQ(outcome.exitStatus, kRefused);
    EXPECT_EQ(statOf(copy).st_mode & 07777, 0755U);
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// --- Self-repair ---

struct RepairCase {
    const char* name;
    uid_t owner; // the copy's owner and group before
    mode_t mode; // the copy's mode before
    uid_t user;  // who runs "--self-repair"
    bool locked; // another repair holds the executable
    int status;
    mode_t modeAfter;
};

class InstallSelfRepair : public InstallPrivilege,
                          public ::testing::WithParamInterface<RepairCase> {};

TEST_P(InstallSelfRepair, MakesTheCopySetuidRootOnlyForOneRootRepairAtATime) {
    const RepairCase& repair = GetParam();
    const std::filesystem::path copy = makeCopy(repair.owner, repair.owner, repair.mode);
    const int lock = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_TRUE(!repair.locked || ::flock(lock, LOCK_EX | LOCK_NB) == 0);

    // The privileged copy reads no token: the first copy has consumed it.
    const ToolOutcome outcome = runCopy(
        copy, repair.user, makeRecord(kWrite, kVendor, kProduct, 7) + "payload", {"--self-repair"});
    ::close(lock);
    EXPECT_EQ(outcome.exitStatus, repair.status) << outcome.err;
    const struct stat after = statOf(copy);
    EXPECT_EQ(after.st_uid, repair.status == kOk ? 0 : repair.owner);
    EXPECT_EQ(after.st_gid, repair.owner); // the group stays
    EXPECT_EQ(after.st_mode & 07777, repair.modeAfter);
    if (repair.status == kOk) {
        EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), "payload");
    } else {
        EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , InstallSelfRepair,
    ::testing::Values(
        RepairCase{"UserOwnedCopyByRoot", kNobody, 0775, 0, false, kOk, 04755},
        RepairCase{"WritableCopyByRoot", 0, 0777, 0, false, kOk, 04755},
        RepairCase{"PrivateCopyByRoot", 0, 0700, 0, false, kOk, 04700},
        // A setuid-root copy run by a user has root's effective identity, but not its real one.
        RepairCase{"SetuidCopyByUser", 0, 04755, kNobody, false, kRefused, 04755},
        RepairCase{"LockedCopyByRoot", kNobody, 0775, 0, true, kRefused, 0775}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

} // namespace
