// How the tool comes to run as root: a repaired (setuid-root) copy serves an administrator at once,
// an unrepaired one relays through the escalation command to a privileged copy that repairs the
// executable, and the repair itself acts only on a file that root alone can have put in place.

#include "ToolCopyFixture.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;
constexpr std::size_t kKiB = 1024;

using InstallPrivilege = ToolCopyFixture;

// A payload as an override file begins, followed by random bytes.
std::string randomPayload(std::size_t size) {
    std::mt19937 random(40976);
    std::string payload = plistPayload("random");
    const std::size_t head = payload.size();
    payload.resize(size);
    for (std::size_t i = head; i < size; ++i) {
        payload[i] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    return payload;
}

TEST_F(InstallPrivilege, SetuidRootCopyServesAnAdministratorWithoutEscalation) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, adminGroup(), kRepairedMode);
    const std::string payload = plistPayload("from an administrator");
    const ToolOutcome outcome =
        runCopy(copy, kNobody, true, makeRequest(kWrite, kVendor, kProduct, payload, kNobody));
    EXPECT_EQ(outcome.exitStatus, kOk) << outcome.err;
    EXPECT_EQ(escalateLog(), "");
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), payload);
    // Root in every id: nothing made for the request belongs to the caller's groups either.
    for (const std::filesystem::path& path :
         {vendorDir(kVendor), overrideFile(kVendor, kProduct), backupFile(kVendor, kProduct)}) {
        EXPECT_EQ(statOf(path).st_uid, 0U) << path;
        EXPECT_EQ(statOf(path).st_gid, 0U) << path;
    }
}

TEST_F(InstallPrivilege, UnrepairedCopyRelaysThroughEscalationAndRepairsItself) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    // Many relay pieces, more than a pipe holds.
    const std::string payload = randomPayload(200 * kKiB);

    const ToolOutcome written =
        runCopy(copy, kNobody, true, makeRequest(kWrite, kVendor, kProduct, payload, kNobody));
    EXPECT_EQ(written.exitStatus, kOk) << written.err;
    EXPECT_EQ(escalateLog(), copy.string() + " --self-repair\n");
    EXPECT_EQ(statOf(copy).st_uid, 0U);
    EXPECT_EQ(statOf(copy).st_gid, adminGroup());
    EXPECT_EQ(statOf(copy).st_mode & 07777, kRepairedMode);
    EXPECT_TRUE(readFile(overrideFile(kVendor, kProduct)) == payload);

    // Unrepaired again: a read still asks for nothing, it is served with the caller's rights.
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
    const ToolOutcome read =
        runCopy(copy, kNobody, true, makeRequest(kRead, kVendor, kProduct, "", kNobody));
    EXPECT_EQ(read.exitStatus, kOk) << read.err;
    EXPECT_EQ(escalateLog(), copy.string() + " --self-repair\n");
    EXPECT_EQ(read.out.size(), payload.size());
    EXPECT_TRUE(read.out == payload);
}

TEST_F(InstallPrivilege, RelayEndsWithThePrivilegedCopysStatus) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const std::string token = makeToken(::getpid(), kNobody);
    const std::string logLine = copy.string() + " --self-repair\n";
    struct RelayCase {
        std::string input;
        int status;
        std::string log; // what the escalation command saw
    };
    const std::array<RelayCase, 3> requests{
        {// A record cut short is judged before anything is relayed.
         {token + makeRecord(kWrite, kVendor, kProduct, 0).substr(0, 5), kShortRecord, ""},
         {token + makeRecord(10, kVendor, kProduct, 0), kFailed, logLine},
         {token + makeRecord(kWrite, kVendor, kProduct, -1), kFailed, logLine + logLine}}};
    for (const RelayCase& request : requests) {
        ASSERT_EQ(::chmod(copy.c_str(), 0755), 0); // unrepaired, so that it relays again
        EXPECT_EQ(runCopy(copy, kNobody, true, request.input).exitStatus, request.status);
        EXPECT_EQ(escalateLog(), request.log);
    }
}

// Input beyond the request, which the privileged copy never reads, must not keep the relay going.
TEST_F(InstallPrivilege, RelayEndsWhenInputGoesBeyondTheRequest) {
    installEscalate();
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const std::string payload = randomPayload(200 * kKiB);
    const ToolOutcome written = runCopy(copy, kNobody, true,
                                        makeRequest(kWrite, kVendor, kProduct, payload, kNobody) +
                                            std::string(300 * kKiB, 'x'));
    EXPECT_FALSE(written.timedOut);
    EXPECT_EQ(written.exitStatus, kOk) << written.err;
    EXPECT_TRUE(readFile(overrideFile(kVendor, kProduct)) == payload);
}

TEST_F(InstallPrivilege, MissingEscalationProgramEndsWith255) {
    const std::filesystem::path copy = makeCopy(0, 0, 0755);
    const ToolOutcome outcome = runCopy(
        copy, kNobody, true, makeRequest(kWrite, kVendor, kProduct, plistPayload("p"), kNobody));
    EXPECT_EQ(outcome.exitStatus, kRefused);
    EXPECT_EQ(statOf(copy).st_mode & 07777, 0755U);
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// A copy that the repair would refuse (here: in a folder its user owns, as a build folder is)
// fails at once: no password is asked for a request that could not then be served.
TEST_F(InstallPrivilege, UntrustedCopyFailsWithoutAskingForAPassword) {
    installEscalate();
    makeFolder("build", kNobody, 0755);
    const std::filesystem::path copy = makeCopy(0, 0, 0755, "build");
    for (const std::int32_t op : {kWrite, kRemove, kRemoveAll, kProbe}) {
        const std::string payload = op == kWrite ? plistPayload("p") : std::string();
        const ToolOutcome outcome =
            runCopy(copy, kNobody, true, makeRequest(op, kVendor, kProduct, payload, kNobody));
        EXPECT_EQ(outcome.exitStatus, kRefused) << "op " << op;
    }
    EXPECT_EQ(escalateLog(), "");
    EXPECT_EQ(statOf(copy).st_mode & 07777, 0755U);
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// --- Self-repair ---

struct RepairCase {
    const char* name;
    uid_t owner;       // the copy's owner and group before
    mode_t mode;       // the copy's mode before
    uid_t folderOwner; // the folder that holds the copy
    mode_t folderMode;
    uid_t user;        // who runs "--self-repair"
    bool secondLink;   // the copy has another name as well
    bool lockedByUser; // someone holds a lock on the executable file
    int status;
};

class InstallSelfRepair : public InstallPrivilege,
                          public ::testing::WithParamInterface<RepairCase> {};

TEST_P(InstallSelfRepair, MakesOnlyARootInstalledCopySetuidForAdministrators) {
    const RepairCase& repair = GetParam();
    makeFolder("app", repair.folderOwner, repair.folderMode);
    const std::filesystem::path copy = makeCopy(repair.owner, repair.owner, repair.mode, "app");
    if (repair.secondLink) {
        std::filesystem::create_hard_link(copy, copyDir() / "second-name");
    }
    const int lock = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_TRUE(!repair.lockedByUser || ::flock(lock, LOCK_EX | LOCK_NB) == 0);
    const struct stat before = statOf(copy);

    // The privileged copy reads no token: the first copy has consumed it.
    const std::string payload = plistPayload("repaired");
    const ToolOutcome outcome = runCopy(
        copy, repair.user, false,
        makeRecord(kWrite, kVendor, kProduct, static_cast<std::int32_t>(payload.size())) + payload,
        {"--self-repair"});
    ::close(lock);
    EXPECT_EQ(outcome.exitStatus, repair.status) << outcome.err;
    const struct stat after = statOf(copy);
    if (repair.status == kOk) {
        EXPECT_EQ(after.st_uid, 0U);
        EXPECT_EQ(after.st_gid, adminGroup());
        EXPECT_EQ(after.st_mode & 07777, kRepairedMode);
        EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), payload);
    } else {
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    , InstallSelfRepair,
    ::testing::Values(
        RepairCase{"RootCopyByRoot", 0, 0755, 0, 0755, 0, false, false, kOk},
        RepairCase{"WritableRootCopyByRoot", 0, 0777, 0, 0755, 0, false, false, kOk},
        RepairCase{"PrivateRootCopyByRoot", 0, 0700, 0, 0755, 0, false, false, kOk},
        // A sticky folder lets no one else rename or delete root's entries in it.
        RepairCase{"InStickyFolder", 0, 0755, 0, 01777, 0, false, false, kOk},
        // A lock on the executable, which anyone who can read it may take, stops nothing.
        RepairCase{"ExecutableLockedByAUser", 0, 0755, 0, 0755, 0, false, true, kOk},
        // Root never takes a user's file for its own.
        RepairCase{"UserOwnedCopyByRoot", kNobody, 0775, 0, 0755, 0, false, false, kRefused},
        RepairCase{"InUserOwnedFolder", 0, 0755, kNobody, 0755, 0, false, false, kRefused},
        RepairCase{"InFolderWritableByAll", 0, 0755, 0, 0777, 0, false, false, kRefused},
        RepairCase{"CopyWithSecondLink", 0, 0755, 0, 0755, 0, true, false, kRefused},
        // A setuid-root copy run by a user has root's effective identity, but not its real one.
        RepairCase{"SetuidCopyByUser", 0, 04755, 0, 0755, kNobody, false, false, kRefused}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

// While the repair runs, the folder on the way to the copy keeps being swapped for a symbolic link
// to a folder that holds another root-owned file of the same name. The repair works on the running
// file itself, so that other file never becomes set-user-ID, whatever the timing.
TEST_F(InstallPrivilege, SwappedFolderNeverMakesAnotherFileSetuid) {
    constexpr int kRounds = 300;
    const std::filesystem::path app = copyDir() / "app"; // the folder the copy is run from
    const std::filesystem::path parked = copyDir() / "parked";
    const std::filesystem::path other = makeFolder("other", 0, 0755);
    const std::filesystem::path victim = other / "Install";
    std::filesystem::copy_file("/bin/true", victim);
    makeFolder("real", 0, 0755);
    const std::filesystem::path copy = app / makeCopy(0, 0, 0755, "real").filename();
    std::filesystem::rename(copyDir() / "real", app);

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        std::mt19937 random(610);
        while (!stop) {
            // The folder goes, a link to the other folder takes its place, then the folder returns.
            std::filesystem::rename(app, parked);
            std::filesystem::create_directory_symlink(other, app);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
            std::filesystem::remove(app);
            std::filesystem::rename(parked, app);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        }
    });
    ToolRun run;
    run.executable = copy.string();
    run.arguments = {"--self-repair"};
    run.input = makeRecord(kProbe, kVendor, kProduct, 0);
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        try {
            (void)runTool(run);
        } catch (const std::system_error&) {
            // The folder was missing just then: nothing ran.
        }
        EXPECT_EQ(statOf(victim).st_mode & 07777, 0755U) << "round " << round;
        EXPECT_EQ(statOf(victim).st_gid, 0U) << "round " << round;
    }
    stop = true;
    swapper.join();
    // The copy itself is either untouched or repaired, nothing in between.
    const mode_t mode = statOf(copy).st_mode & 07777;
    EXPECT_TRUE(mode == 0755U || mode == kRepairedMode) << std::oct << mode;
}

} // namespace
