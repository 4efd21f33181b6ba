// One request at a time: a request waits for the one that holds the lock, up to ten seconds, and a
// remove racing an install can no longer leave an override without its backup.

#include "InstallFixture.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/file.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;

class InstallOneAtATime : public ServedRequestFixture {
protected:
    // Holds the request lock as a request would, creating its file as the tool does.
    static int holdLock() {
        std::filesystem::create_directories(overridesDir());
        const int fd = ::open((overridesDir() / ".lock").c_str(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
};

TEST_F(InstallOneAtATime, RequestWaitsForTheLockHolder) {
    const int lock = holdLock();
    auto served = std::async(std::launch::async, [] {
        return request(kWrite, kVendor, kProduct, plistPayload("waited")).exitStatus;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(std::filesystem::exists(overrideFile(kVendor, kProduct)));
    ::close(lock);
    EXPECT_EQ(served.get(), kOk);
    EXPECT_EQ(readFile(overrideFile(kVendor, kProduct)), plistPayload("waited"));
}

TEST_F(InstallOneAtATime, RequestGivesUpAfterTenSecondsWith4) {
    const int lock = holdLock();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(request(kWrite, kVendor, kProduct, plistPayload("late")).exitStatus, kFailed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(std::filesystem::exists(vendorDir(kVendor)));
    ::close(lock);
}

TEST_F(InstallOneAtATime, LockFileThatIsNotRootsAloneIsRefused) {
    std::filesystem::create_directories(overridesDir());
    for (const mode_t mode : {0644, 0666}) {
        std::filesystem::remove(overridesDir() / ".lock");
        writeFile(overridesDir() / ".lock", "");
        std::filesystem::permissions(overridesDir() / ".lock", std::filesystem::perms(mode));
        EXPECT_EQ(request(kWrite, kVendor, kProduct, plistPayload("x")).exitStatus, kFailed);
    }
    std::filesystem::remove(overridesDir() / ".lock");
    std::filesystem::create_symlink(scratchDir() / "elsewhere", overridesDir() / ".lock");
    EXPECT_EQ(request(kWrite, kVendor, kProduct, plistPayload("x")).exitStatus, kFailed);
    EXPECT_FALSE(std::filesystem::exists(scratchDir() / "elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(vendorDir(kVendor)));
}

// Signals a process known by a pidfd: once the process is gone the signal goes nowhere, never to
// another process that took its id.
void signalProcess(int pidfd, int signal) {
    (void)::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0);
}

// The install is stopped at a random point, a remove runs meanwhile, and the install goes on:
// whatever the order, an override file always has its backup beside it, and the other way round.
TEST_F(InstallOneAtATime, RemoveRacingAnInstallNeverLeavesAnOverrideWithoutItsBackup) {
    constexpr int kRounds = 300;
    std::mt19937 random(40976);
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        std::promise<int> started;
        ToolRun install;
        install.executable = toolPath();
        install.input = makeRequest(kWrite, kVendor, kProduct, plistPayload("raced"), ::getuid());
        install.timeLimit = std::chrono::seconds(30);
        install.started = [&started](pid_t pid) {
            started.set_value(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
        };
        auto installed = std::async(std::launch::async, [&install] { return runTool(install); });
        const int pidfd = started.get_future().get();
        ASSERT_GE(pidfd, 0);

        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        signalProcess(pidfd, SIGSTOP);
        auto removed = std::async(std::launch::async,
                                  [] { return request(kRemove, kVendor, kProduct).exitStatus; });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        signalProcess(pidfd, SIGCONT);
        const ToolOutcome installOutcome = installed.get();
        const std::optional<int> removeStatus = removed.get();
        ::close(pidfd);

        EXPECT_EQ(installOutcome.exitStatus, kOk) << "round " << round;
        EXPECT_EQ(removeStatus, kOk) << "round " << round;
        EXPECT_EQ(std::filesystem::exists(overrideFile(kVendor, kProduct)),
                  std::filesystem::exists(backupFile(kVendor, kProduct)))
            << "round " << round;
        ASSERT_EQ(request(kRemove, kVendor, kProduct).exitStatus, kOk);
    }
}

} // namespace
