// Requests the tool refuses before touching any file: unknown operations, short or malformed
// records and payloads, and tokens not minted by its parent under its user.

#include "InstallFixture.h"

#include <climits>
#include <functional>
#include <unistd.h>

using namespace installop;
using namespace installstatus;

namespace {

constexpr std::uint32_t kVendor = 1552;
constexpr std::uint32_t kProduct = 40976;
// Largest length the tool installs: LargestPayloadIsInstalled sends exactly this, and
// OneByteOverTheLimit sends one more.
constexpr std::int32_t kLargestPayload = 1024 * 1024;

// --- Operation codes ---

struct OpCase {
    std::int32_t op;
    int status;
};

class InstallOpCodes : public ServedRequestFixture, public ::testing::WithParamInterface<OpCase> {};

// Every op gets the same payload, so an unknown code fails on the code alone; no output and no
// overrides root may appear.
TEST_P(InstallOpCodes, ProbeSucceedsAndUnknownOpsFailWithoutTouchingFiles) {
    const ToolOutcome outcome = request(GetParam().op, kVendor, kProduct, "payload");
    EXPECT_EQ(outcome.exitStatus, GetParam().status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// Codes around the known ones, namely 0, 7, 8, -1 and the int32 extremes, are all expected to
// fail; only kProbe succeeds.
INSTANTIATE_TEST_SUITE_P(, InstallOpCodes,
                         ::testing::Values(OpCase{kProbe, kOk}, OpCase{0, kFailed},
                                           OpCase{7, kFailed}, OpCase{8, kFailed},
                                           OpCase{-1, kFailed}, OpCase{INT32_MIN, kFailed},
                                           OpCase{INT32_MAX, kFailed}),
                         [](const ::testing::TestParamInfo<OpCase>& info) {
                             // Widened to 64 bits so that negating INT32_MIN cannot overflow; test
                             // names allow no minus sign, so -1 becomes OpMinus1.
                             const std::int64_t op = info.param.op;
                             return op < 0 ? "OpMinus" + std::to_string(-op)
                                           : "Op" + std::to_string(op);
                         });

// --- Command record cut short ---

class InstallShortRecord : public ServedRequestFixture,
                           public ::testing::WithParamInterface<std::size_t> {};

TEST_P(InstallShortRecord, EndsWithStatus2) {
    // The full record announces no payload, so only the cut decides; prefixes of 0, 1, 8 and 15
    // bytes follow a valid token.
    const std::string record = makeRecord(kWrite, kVendor, kProduct, 0);
    const ToolOutcome outcome =
        send(makeToken(::getpid(), ::getuid()) + record.substr(0, GetParam()));
    EXPECT_EQ(outcome.exitStatus, kShortRecord);
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

INSTANTIATE_TEST_SUITE_P(, InstallShortRecord, ::testing::Values(0U, 1U, 8U, 15U),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + "Bytes";
                         });

// --- Malformed payloads ---

struct PayloadCase {
    const char* name;
    std::int32_t op;
    // What the record announces; sent is how many bytes actually follow it.
    std::int32_t length;
    std::size_t sent;
};

class InstallMalformedPayload : public ServedRequestFixture,
                                public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(InstallMalformedPayload, FailsWithStatus4AndChangesNothing) {
    // An installed override with its backup: a served write, remove or remove-all would change it.
    writeFile(overrideFile(kVendor, kProduct), "earlier override");
    // Writing over an existing file leaves both an override and its backup, so the snapshot covers
    // every file that a wrongly served request could change.
    ASSERT_EQ(request(kWrite, kVendor, kProduct, plistPayload("installed")).exitStatus, kOk);
    const TreeSnapshot before = snapshotOverrides();

    const PayloadCase& bad = GetParam();
    // The body is plain 'p' bytes with no property-list head; each case announces a negative
    // length, one over the limit, or more than is sent, e.g. OneByteShort announces 10 and sends
    // 9.
    const ToolOutcome outcome =
        send(makeToken(::getpid(), ::getuid()) + makeRecord(bad.op, kVendor, kProduct, bad.length) +
             std::string(bad.sent, 'p'));
    EXPECT_EQ(outcome.exitStatus, kFailed);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(snapshotOverrides(), before);
}

INSTANTIATE_TEST_SUITE_P(
    , InstallMalformedPayload,
    ::testing::Values(PayloadCase{"OneByteOverTheLimit", kWrite, kLargestPayload + 1, 0},
                      PayloadCase{"LargestInt", kWrite, INT32_MAX, 16},
                      PayloadCase{"MinusOne", kWrite, -1, 0},
                      PayloadCase{"SmallestInt", kWrite, INT32_MIN, 4},
                      PayloadCase{"NegativeRemove", kRemove, -1, 0},
                      PayloadCase{"NegativeRemoveAll", kRemoveAll, -16, 0},
                      PayloadCase{"OneByteShort", kWrite, 10, 9},
                      PayloadCase{"NoPayload", kWrite, 100, 0},
                      PayloadCase{"LargestCutShort", kWrite, kLargestPayload, 1000},
                      PayloadCase{"RemoveCutShort", kRemove, 5, 2}),
    [](const ::testing::TestParamInfo<PayloadCase>& info) { return info.param.name; });

using InstallPayloadLimit = ServedRequestFixture;

TEST_F(InstallPayloadLimit, LargestPayloadIsInstalled) {
    std::string payload = plistPayload("padded");
    // Spaces after the property-list head pad it to exactly kLargestPayload bytes, the boundary
    // that OneByteOverTheLimit passes by one.
    payload.resize(kLargestPayload, ' ');
    EXPECT_EQ(request(kWrite, kVendor, kProduct, payload).exitStatus, kOk);
    // The installed file must keep every byte, not a truncated prefix.
    EXPECT_EQ(std::filesystem::file_size(overrideFile(kVendor, kProduct)), payload.size());
}

// --- Tokens ---

struct TokenCase {
    const char* name;
    // Called in the test body, so pids and user ids are read when the request is sent.
    std::function<std::string()> input; // all of standard input
};

class InstallToken : public InstallFixture, public ::testing::WithParamInterface<TokenCase> {};

// Each input carries a request that a valid token would have served, or is empty or cut inside the
// token, so a refusal here comes from the token.
TEST_P(InstallToken, NotMintedByTheParentUnderItsUserIsRefusedWith255) {
    const ToolOutcome outcome = send(GetParam().input());
    EXPECT_EQ(outcome.exitStatus, kRefused);
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(std::filesystem::exists(overridesRoot()));
}

// The token followed by an install request that the tool would serve for a valid token.
std::string withInstall(const std::string& token) {
    // Announces 7 bytes and sends exactly the 7 bytes of "payload", so the request itself is
    // complete.
    return token + makeRecord(kWrite, kVendor, kProduct, 7) + "payload";
}

std::string withMagic(std::string_view magic) {
    std::string token = makeToken(::getpid(), ::getuid());
    // Overwrites the token's leading bytes with magic, leaving the rest of the valid token for
    // this process and user as it is.
    token.replace(0, magic.size(), magic);
    return withInstall(token);
}

INSTANTIATE_TEST_SUITE_P(
    , InstallToken,
    ::testing::Values(
        TokenCase{"WrongMagic", [] { return withMagic("VTRAUTH2"); }},
        TokenCase{"LowerCaseMagic", [] { return withMagic("vtrauth1"); }},
        TokenCase{"AllZero", [] { return withInstall(std::string(32, '\0')); }},
        // The test's own parent is a live process, just not the tool's parent.
        TokenCase{"PidOfAnotherProcess",
                  [] { return withInstall(makeToken(::getppid(), ::getuid())); }},
        TokenCase{"PidOfInit", [] { return withInstall(makeToken(1, ::getuid())); }},
        TokenCase{"OtherUser", [] { return withInstall(makeToken(::getpid(), ::getuid() + 1)); }},
        TokenCase{"CutShort", [] { return makeToken(::getpid(), ::getuid()).substr(0, 31); }},
        TokenCase{"Missing", [] { return std::string(); }}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

} // namespace
