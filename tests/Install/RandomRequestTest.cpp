// Hundreds of random, malformed and cut-short requests: the tool never crashes, ends with one of
// its statuses, and a request that it did not carry out leaves every file as it was.

#include "InstallFixture.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr int kRequests = 300;
constexpr std::uint32_t kDefaultSeed = 20240611;
// Lengths at or above this are announced in records but never sent in full, since at most
// kLongestSentPayload bytes go out.
constexpr std::int32_t kLargestPayload = 1024 * 1024;
constexpr std::size_t kLongestSentPayload = 5000;

// Base 0 accepts decimal, 0x hexadecimal or leading-0 octal; an unset or empty variable gives
// kDefaultSeed.
std::uint32_t seedFromEnvironment() {
    const char* text = std::getenv("VANTORIX_INSTALL_SEED");
    return text != nullptr && *text != '\0'
               ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0))
               : kDefaultSeed;
}

// Every choice comes from one stream, so adding or moving a draw changes every later request for
// the same seed.
class RequestGenerator {
public:
    explicit RequestGenerator(std::uint32_t seed) : _random(seed) {}

    std::string next() {
        if (chance(10)) {
            return bytes(pick(0, 80)); // raw garbage, token and all
        }
        std::string token = makeToken(::getpid(), ::getuid());
        // XOR with 1 to 255 always changes the chosen byte, so a corrupted token never equals the
        // valid one.
        if (chance(10)) {
            const auto index = static_cast<std::size_t>(pick(0, 31));
            token[index] =
                static_cast<char>(static_cast<unsigned char>(token[index]) ^ pick(1, 255));
        }
        const std::int32_t length = nextLength();
        // The record announces the raw length, but the payload sent is clamped to 0 to 5000 bytes:
        // e.g. -1 sends none and INT32_MAX sends 5000.
        std::string request =
            token + makeRecord(pick(-1, 8), pickFrom(kIds), pickFrom(kIds), length) +
            payload(std::min<std::size_t>(std::max(length, 0), kLongestSentPayload));
        // About one request in four is cut; the upper bound size - 1 means at least one byte is
        // always removed.
        if (chance(4)) {
            request.resize(pick(0, static_cast<int>(request.size()) - 1));
        }
        return request;
    }

private:
    static constexpr std::array<std::uint32_t, 4> kIds{0, 1552, 40976, 0xffffffff};

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }
    template <typename T, std::size_t N> T pickFrom(const std::array<T, N>& values) {
        return values[pick(0, N - 1)];
    }

    std::int32_t nextLength() {
        // Six equally likely classes: zero, small, up to the sent limit, negative, at or past
        // kLargestPayload, and 65 to 200.
        switch (pick(0, 5)) {
        case 0:
            return 0;
        case 1:
            return pick(1, 64);
        case 2:
            return pick(1, kLongestSentPayload);
        case 3:
            // Building this array calls pick(2, 100000) whatever element pickFrom then chooses, so
            // that draw is always used up.
            return pickFrom(std::array<std::int32_t, 3>{-1, INT32_MIN, -pick(2, 100000)});
        case 4:
            return pickFrom(
                std::array<std::int32_t, 3>{kLargestPayload + 1, INT32_MAX, kLargestPayload});
        default:
            return pick(65, 200);
        }
    }

    // Half of the payloads begin as a property list, so that installs get past the tool's check.
    std::string payload(std::size_t count) {
        // When count is shorter than the property-list head the head itself is cut, e.g. count 10
        // sends its first 10 bytes and no random ones.
        std::string text = chance(2) ? plistPayload("random") : std::string();
        text.resize(std::min(text.size(), count));
        return text + bytes(count - text.size());
    }

    std::string bytes(std::size_t count) {
        std::string text(count, '\0');
        for (char& c : text) {
            c = static_cast<char>(pick(0, 255));
        }
        return text;
    }

    std::mt19937 _random;
};

// At most 48 bytes as two hex digits each, then the full size, e.g. a 100-byte request gives 96
// digits and (100 bytes).
std::string hexPrefix(const std::string& bytes) {
    std::string text;
    std::array<char, 4> hex{};
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes.size(), 48); ++i) {
        std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned char>(bytes[i]));
        text += hex.data();
    }
    return text + " (" + std::to_string(bytes.size()) + " bytes)";
}

using InstallRandomRequests = ServedRequestFixture;

TEST_F(InstallRandomRequests, NeverCrashAndChangeNothingUnlessServed) {
    const std::uint32_t seed = seedFromEnvironment();
    std::cout << "random requests with seed " << seed << " (VANTORIX_INSTALL_SEED chooses another)"
              << std::endl;
    RecordProperty("seed", std::to_string(seed));
    // A file this tool did not install, and so must never restore or delete.
    writeFile(overrideFile(1552, 1), "placed by someone else");

    RequestGenerator generator(seed);
    std::map<int, int> tally;
    for (int i = 0; i < kRequests; ++i) {
        const std::string input = generator.next();
        SCOPED_TRACE("request " + std::to_string(i) + ": " + hexPrefix(input));
        const TreeSnapshot before = snapshotOverrides();
        const ToolOutcome outcome = send(input);
        // No exit status means the tool was ended by a signal, which counts as a crash.
        ASSERT_TRUE(outcome.exitStatus.has_value()) << "ended by signal " << outcome.signal;
        const int status = *outcome.exitStatus;
        ++tally[status];
        ASSERT_TRUE(status == kOk || status == kShortRecord || status == kFailed ||
                    status == kRefused)
            << "status " << status;
        const TreeSnapshot after = snapshotOverrides();
        // Only a request ending with kOk may change the tree; any other status must leave it
        // exactly as before.
        if (status != kOk) {
            ASSERT_EQ(after, before);
        }
        for (const auto& [path, description] : after) {
            ASSERT_EQ(path.find(".tmp-"), std::string::npos) << "temporary left behind: " << path;
        }
        // No generated id is 1, so only an operation reaching beyond the requested product could
        // touch this file.
        ASSERT_EQ(readFile(overrideFile(1552, 1)), "placed by someone else");
    }
    for (const auto& [status, count] : tally) {
        std::cout << "status " << status << ": " << count << " requests" << std::endl;
    }
}

} // namespace
