// The install client against the real tool and against stand-in tools in a test bundle.

#include "InstallClient.h"
#include "InstallCommand.h"
#include "InstallTrial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The Resources folder sits beside the running test binary, found through the /proc/self/exe link,
// so this is Linux only.
fs::path bundleResources() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "Resources";
}

// Reads the whole file in binary mode. A missing file leaves the stream empty, so the result is ""
// rather than an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text, fs::perms mode) {
    fs::remove(path);
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before its mode changes.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
// rw-r--r--: present but not executable, for the case where the client must refuse to start it.
constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

class InstallClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(resources);
        fs::remove_all(records);
        fs::create_directories(records);
    }
    // Only the tool is removed. The records stay until the next SetUp clears them.
    void TearDown() override { fs::remove(tool); }

    // A stand-in tool: a shell script that leaves what it was given in the records folder.
    void standIn(const std::string& body, fs::perms mode = kExecutable) const {
        writeFile(tool, "#!/bin/sh\n" + body, mode);
    }

    const fs::path resources = bundleResources();
    const fs::path tool = resources / "Install";
    // records is a sibling of Resources, not inside it.
    const fs::path records = fs::path(resources).parent_path() / "records";
};

// Runs the tool built with the tests against real override and firmware folders, starting each
// test with no overrides.
class InstallClientRealToolTest : public InstallClientTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the base SetUp and the copy of the tool are skipped
        // too.
        if (::geteuid() != 0) {
            GTEST_SKIP() << "the real tool asks for administrator rights unless the tests run as "
                            "root (CI does)";
        }
        InstallClientTest::SetUp();
        // With no overrides left, the first read of a test returns "" and a first write leaves an
        // empty backup.
        fs::remove_all(CLIENT_TEST_OVERRIDES);
        fs::copy_file(CLIENT_TEST_TOOL, tool, fs::copy_options::overwrite_existing);
    }
    // The default suffix gives the override itself; ".bak" gives its backup. The folder names are
    // 1552 and 40976 in hex.
    static fs::path overrideFile(const char* backupSuffix = "") {
        return fs::path(CLIENT_TEST_OVERRIDES) / "DisplayVendorID-610" /
               (std::string("DisplayProductID-a010") + backupSuffix);
    }
};

// A base block that names the display the real-tool tests use: EISA id 0x0610 (big-endian),
// product 0xa010 (little-endian), no extension, and the checksum that makes the block's sum 0.
std::vector<std::uint8_t> BaseBlockOfTheDisplay() {
    // Bytes 8 and 9 hold 0x0610 (1552), and bytes 10 and 11 hold 0xa010 (40976) low byte first.
    std::vector<std::uint8_t> edid = {0x00, 0xff, 0xff, 0xff, 0xff, 0xff,
                                      0xff, 0x00, 0x06, 0x10, 0x10, 0xa0};
    // Every other byte up to the 128-byte block is zero.
    edid.resize(128);
    // Version 1, revision 4, in the base block's version bytes.
    edid[18] = 1;
    edid[19] = 4;
    unsigned sum = 0;
    for (const std::uint8_t byte : edid) {
        sum += byte;
    }
    // The low byte of minus the sum brings the block's total to 0 mod 256. For example, if the
    // first 127 bytes sum to 0x3a5, byte 127 becomes 0x5b, and 0xa5 + 0x5b = 0x100.
    edid[127] = static_cast<std::uint8_t>(-sum);
    return edid;
}

TEST_F(InstallClientRealToolTest, EveryOperationReachesTheTool) {
    const std::string first = "<plist><dict><key>first</key><true/></dict></plist>";
    const std::string second = "<plist><dict><key>second</key><true/></dict></plist>";
    EXPECT_TRUE(InstallProbe());
    EXPECT_EQ(InstallRead(1552, 40976, false), "");
    ASSERT_TRUE(InstallWrite(1552, 40976, first));
    // A second write over an existing override makes the backup. The file must then hold only the
    // second payload.
    ASSERT_TRUE(InstallWrite(1552, 40976, second));
    EXPECT_EQ(readFile(overrideFile()), second);
    EXPECT_EQ(InstallRead(1552, 40976, false), second);
    // The backup was taken when there was no override yet, so it is empty.
    EXPECT_EQ(InstallRead(1552, 40976, true), ""); // empty backup: there was nothing before

    // Removing takes the override and its backup away together.
    EXPECT_TRUE(InstallRemove(1552, 40976));
    EXPECT_FALSE(fs::exists(overrideFile()));
    EXPECT_FALSE(fs::exists(overrideFile(".bak")));

    ASSERT_TRUE(InstallWrite(1552, 40976, first));
    EXPECT_TRUE(InstallRemoveAll());
    EXPECT_FALSE(fs::exists(overrideFile()));
}

TEST_F(InstallClientRealToolTest, FirmwareEdidIsWrittenAndRemoved) {
    std::vector<std::uint8_t> edid = BaseBlockOfTheDisplay();
    // The firmware file name carries the ids in hex.
    const fs::path file = fs::path(CLIENT_TEST_FIRMWARE) / "vantorix-610-a010.bin";
    fs::remove(file);

    ASSERT_TRUE(InstallWriteEdid(1552, 40976, edid));
    EXPECT_EQ(readFile(file), std::string(edid.begin(), edid.end()));
    EXPECT_TRUE(InstallRemoveEdid(1552, 40976));
    EXPECT_FALSE(fs::exists(file));

    // Flipping the low bit of byte 127 makes the block's sum nonzero.
    edid[127] ^= 1; // a wrong checksum: the tool writes nothing
    EXPECT_FALSE(InstallWriteEdid(1552, 40976, edid));
    EXPECT_FALSE(fs::exists(file));
}

// The real tool's trial on a machine where no connector shows the display: it fails at once and
// says why, and the client hands the reason on.
TEST_F(InstallClientRealToolTest, TrialOfADisplayNoConnectorShowsFailsWithTheToolsReason) {
    // The EDID must be in place for the trial to get as far as looking for a connector.
    ASSERT_TRUE(InstallWriteEdid(1552, 40976, BaseBlockOfTheDisplay()));
    InstallTrial trial;
    ASSERT_TRUE(trial.start(1552, 40976));
    EXPECT_EQ(trial.read(), InstallTrial::State::Ended);
    EXPECT_EQ(trial.finish(), kStatusFailed);
    // The reason names the display as vendor:product in hex.
    EXPECT_NE(trial.reason().find("610:a010"), std::string::npos) << trial.reason();
    EXPECT_TRUE(InstallRemoveEdid(1552, 40976));
}

TEST_F(InstallClientRealToolTest, OneMebibytePayloadArrivesWhole) {
    // The tool takes only what begins as a property list; every byte value follows.
    std::string payload = "<plist><dict>";
    const std::size_t head = payload.size();
    payload.resize(1 << 20);
    for (std::size_t i = head; i < payload.size(); ++i) {
        // Fills the rest with varying byte values so that any lost, reordered or altered byte
        // shows in the comparison.
        payload[i] = static_cast<char>((i * 7919) >> 3);
    }
    ASSERT_TRUE(InstallWrite(1552, 40976, payload));
    EXPECT_EQ(InstallRead(1552, 40976, false), payload);
}

TEST_F(InstallClientTest, MissingOrNonExecutableToolFailsWithoutStartingAProcess) {
    const fs::path marker = records / "started";
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not executable" : "missing");
        fs::remove(tool);
        if (present) {
            standIn("/bin/touch " + marker.string() + "\n", kReadOnly);
        }
        EXPECT_FALSE(InstallProbe());
        EXPECT_FALSE(InstallWrite(1, 2, "payload"));
        EXPECT_FALSE(InstallRemove(1, 2));
        EXPECT_EQ(InstallRead(1, 2, false), "");
        EXPECT_FALSE(InstallRemoveAll());
        // No marker means no process was started for any of the five calls.
        EXPECT_FALSE(fs::exists(marker));
    }
}

TEST_F(InstallClientTest, ToolThatFailsAfterWritingOutputGivesNothing) {
    // Output written before a nonzero exit must be thrown away, both for a read and for a write.
    standIn("/bin/cat >/dev/null\nprintf 'half an override' 2>/dev/null\nexit 4\n");
    EXPECT_EQ(InstallRead(1, 2, false), "");
    EXPECT_FALSE(InstallWrite(1, 2, "payload"));
    standIn("/bin/cat >/dev/null\nprintf 'the override'\nexit 0\n");
    // The same output with status 0 is returned as the read result.
    EXPECT_EQ(InstallRead(1, 2, true), "the override");
}

TEST_F(InstallClientTest, PayloadTheToolDidNotTakeIsAFailureEvenWithStatusZero) {
    standIn("exit 0\n"); // ends without reading its input
    // 1 MiB cannot all go into the pipe of a tool that exits without reading, so the client sees
    // the payload cut short and fails.
    EXPECT_FALSE(InstallWrite(1, 2, std::string(1 << 20, 'x')));
}

// What a request puts on the tool's command line, in its environment and on its standard input.
struct Recorded {
    // Each field is the content of the file the recording tool leaves in the records folder.
    std::string argv;
    std::string environment;
    std::string input;
};

// op, vendor and product are the values the command must carry. payload is what must follow the
// command on standard input.
struct RequestCase {
    const char* name;
    std::function<bool()> call;
    std::int32_t op;
    std::uint32_t vendor;
    std::uint32_t product;
    std::string payload;
};

TEST_F(InstallClientTest, RequestCarriesTokenRecordAndPayloadToABareTool) {
    fs::copy_file(CLIENT_TEST_RECORDING_TOOL, tool, fs::copy_options::overwrite_existing);
    const std::string payload(70000, 'p'); // larger than a pipe's buffer
    const std::vector<std::uint8_t> edid(256, 0xed);
    // Display-free operations send 0xffffffff as both ids.
    const std::vector<RequestCase> cases = {
        {"write", [&] { return InstallWrite(1552, 40976, payload); }, InstallOpWrite, 1552, 40976,
         payload},
        {"write EDID", [&] { return InstallWriteEdid(1552, 40976, edid); }, InstallOpWriteEdid,
         1552, 40976, std::string(edid.begin(), edid.end())},
        {"remove EDID", [] { return InstallRemoveEdid(7, 8); }, InstallOpRemoveEdid, 7, 8, ""},
        {"remove", [] { return InstallRemove(7, 8); }, InstallOpRemove, 7, 8, ""},
        {"read", [] { return InstallRead(7, 8, false).empty(); }, InstallOpRead, 7, 8, ""},
        {"read backup", [] { return InstallRead(7, 8, true).empty(); }, InstallOpReadBackup, 7, 8,
         ""},
        {"remove all", [] { return InstallRemoveAll(); }, InstallOpRemoveAll, 0xffffffffU,
         0xffffffffU, ""},
        {"probe", [] { return InstallProbe(); }, InstallOpProbe, 0xffffffffU, 0xffffffffU, ""},
    };
    for (const RequestCase& request : cases) {
        SCOPED_TRACE(request.name);
        // A read through the recording tool yields "", so the read cases count an empty result as
        // success.
        ASSERT_TRUE(request.call());
        // The tool gets only its own path as arguments and an empty environment.
        EXPECT_EQ(readFile(records / "argv"), tool.string() + "\n"); // its path, nothing more
        EXPECT_EQ(readFile(records / "environ"), "");

        const std::string input = readFile(records / "input");
        // Standard input is exactly the token, then the command struct, then the payload, with
        // nothing after it.
        ASSERT_EQ(input.size(), kTokenSize + sizeof(InstallCommand) + request.payload.size());
        EXPECT_EQ(input.substr(0, kTokenMagic.size()), kTokenMagic);
        std::int32_t pid = 0;
        std::uint32_t uid = 0;
        // Inside the token, the process id sits at byte 8 and the user id at byte 12.
        std::memcpy(&pid, input.data() + 8, sizeof pid);
        std::memcpy(&uid, input.data() + 12, sizeof uid);
        EXPECT_EQ(pid, ::getpid());
        EXPECT_EQ(uid, ::getuid());
        InstallCommand command{};
        // Copied out with memcpy because the input has no alignment for the struct.
        std::memcpy(&command, input.data() + kTokenSize, sizeof command);
        EXPECT_EQ(command.op, request.op);
        EXPECT_EQ(command.vendor, request.vendor);
        EXPECT_EQ(command.product, request.product);
        EXPECT_EQ(command.length, static_cast<std::int32_t>(request.payload.size()));
        EXPECT_EQ(input.substr(kTokenSize + sizeof command), request.payload);
    }
}

TEST_F(InstallClientTest, EveryTokenIsFresh) {
    // Appending keeps both requests' input in one file.
    standIn("/bin/cat >>" + (records / "tokens").string() + "\n");
    ASSERT_TRUE(InstallProbe());
    ASSERT_TRUE(InstallProbe());
    const std::string both = readFile(records / "tokens");
    ASSERT_EQ(both.size(), 2 * (kTokenSize + sizeof(InstallCommand)));
    const std::size_t second = kTokenSize + sizeof(InstallCommand);
    // Bytes 0 to 15 (magic, pid, uid) stay the same across the two calls.
    EXPECT_EQ(both.substr(0, 16), both.substr(second, 16));       // same process, same user
    EXPECT_NE(both.substr(16, 16), both.substr(second + 16, 16)); // new random bytes
}

// A trial that its owner drops while the tool waits for the confirmation ends the tool's input,
// as a client that dies does: the tool puts everything back, and it is waited for.
TEST_F(InstallClientTest, AbandonedTrialLetsTheToolPutEverythingBack) {
    const fs::path outcome = records / "outcome";
    standIn("/usr/bin/head -c 48 > /dev/null\nprintf A\n"
            "if [ -n \"$(/usr/bin/head -c 1 | /usr/bin/od -An -tx1)\" ]; then echo kept > " +
            outcome.string() + "; else echo put back > " + outcome.string() + "; fi\nexit 5\n");
    {
        InstallTrial trial;
        ASSERT_TRUE(trial.start(1552, 40976));
        pollfd report{trial.reportFd(), POLLIN, 0};
        // Waits up to 20 seconds for the report to become readable before reading the state.
        ASSERT_EQ(::poll(&report, 1, 20000), 1);
        EXPECT_EQ(trial.read(), InstallTrial::State::Applied);
    }
    // The outcome file exists only if the destructor waited for the tool to finish.
    EXPECT_EQ(readFile(outcome), "put back\n");
}

TEST_F(InstallClientTest, TrialReasonIsTheToolsErrorOutputWithoutItsLineEnd) {
    // The reason must come from the tool's error output, with the trailing newline of echo
    // removed.
    standIn("/usr/bin/head -c 48 > /dev/null\necho 'the connector did not read it' >&2\nexit 4\n");
    InstallTrial trial;
    ASSERT_TRUE(trial.start(1, 2));
    EXPECT_EQ(trial.read(), InstallTrial::State::Ended);
    EXPECT_EQ(trial.finish(), kStatusFailed);
    EXPECT_EQ(trial.reason(), "the connector did not read it");
    // finish returns the same status when called again.
    EXPECT_EQ(trial.finish(), kStatusFailed); // the same on every call
}

} // namespace
