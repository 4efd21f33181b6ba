// Randomised display-set files: mutated bytes and mutated values of real sets are either refused
// with a message or served without a crash, and what is served keeps the set's promises.
#include "DisplaySet.h"
#include "ScratchDirectory.h"
#include "StoredDisplayServices.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Fixed, so that a failure can be repeated; the iteration number is in the failure's trace.
constexpr std::uint32_t kSeed = 20240611;
// Each test runs this many mutated sets; the served and refused counts below depend on enough
// iterations for both outcomes to show up.
constexpr int kIterations = 2000;

// Byte mutations start from the raw text of these files, and value mutations start from their
// parsed root dictionaries.
const std::vector<std::string> kSeedFiles = {
    PLATFORM_TEST_SAMPLE_SET,
    PLATFORM_TEST_FIXTURES "/crtAndPanelSharingACard.plist",
    PLATFORM_TEST_FIXTURES "/framebufferWithoutDisplay.plist",
};

// Pieces of display-set XML that make the mutations reach the reader's checks rather than only
// the XML parser.
constexpr std::array<std::string_view, 18> kTokens = {
    "<dict>",
    "</dict>",
    "<array>",
    "</array>",
    "<dict/>",
    "<array/>",
    "<key>Displays</key>",
    "<key>Beam</key>",
    "<key>DisplayID</key>",
    "<key>Width</key>",
    "<key>TotalLines</key>",
    "<key>Refresh</key>",
    "<integer>-1</integer>",
    "<integer>4294967296</integer>",
    "<real>nan</real>",
    "<real>-inf</real>",
    "<string>x</string>",
    "<data>AA==</data>",
};

// All randomness comes from one mt19937, so a seed gives the same sequence of choices; a failure
// repeats only if the calls happen in the same order.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : _random(seed) {}

    // Draws evenly from 0 to n - 1, so Below(4) gives 0 to 3; callers must pass n of at least 1,
    // because n - 1 would wrap for 0.
    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(_random);
    }

    // Applies one to four edits: overwrite a byte, erase a span, duplicate a span or insert a
    // token. It stops early once every byte has been erased.
    std::string MutateBytes(std::string text) {
        const std::size_t mutations = 1 + Below(4);
        for (std::size_t m = 0; m < mutations && !text.empty(); ++m) {
            const std::size_t at = Below(text.size());
            // The span runs from 1 to the smaller of 64 and the bytes left after at, so erase and
            // copy stay inside the text; with a size of 10 and at = 7, the length is 1 to 3.
            const std::size_t length = 1 + Below(std::min<std::size_t>(64, text.size() - at));
            switch (Below(4)) {
            case 0:
                // Any byte value from 0 to 255 can land here, including NUL and bytes that are not
                // valid UTF-8.
                text[at] = static_cast<char>(Below(256));
                break;
            case 1:
                text.erase(at, length);
                break;
            case 2:
                // The span is copied before the insert, so the text gets the same bytes twice in a
                // row.
                text.insert(at, text.substr(at, length));
                break;
            default:
                // The token goes in before position at, which can split an existing tag.
                text.insert(at, kTokens[Below(kTokens.size())]);
                break;
            }
        }
        return text;
    }

    // A value of any kind, with the numbers that hurt most.
    ZylCFRef AnyValue() {
        // Zero, a negative value, a value near the largest double, infinity, NaN and an ordinary
        // fractional refresh rate.
        constexpr std::array<double, 6> kReals = {0.0,
                                                  -60.0,
                                                  1e300,
                                                  std::numeric_limits<double>::infinity(),
                                                  std::numeric_limits<double>::quiet_NaN(),
                                                  59.94};
        // These include one past the largest 32-bit unsigned value and the smallest 64-bit value,
        // which sit just outside and far outside the reader's 0 to 4294967295 range.
        constexpr std::array<std::int64_t, 6> kIntegers = {
            0,
            -1,
            1,
            806,
            std::numeric_limits<std::uint32_t>::max() + std::int64_t{1},
            std::numeric_limits<std::int64_t>::min()};
        // Picks one of seven kinds evenly; the last is a two-byte data value.
        switch (Below(7)) {
        case 0:
            return ZylCFNumber(kReals[Below(kReals.size())]);
        case 1:
            return ZylCFNumber(kIntegers[Below(kIntegers.size())]);
        case 2:
            return ZylCFString("IOAccelTypes");
        case 3:
            return ZylCFBoolean::Of(Below(2) == 0);
        case 4:
            return ZylCFDictionary::Create();
        case 5:
            return ZylCFArray::Create();
        default:
            // The explicit length of 2 keeps the leading NUL byte part of the data.
            return ZylCFData("\x00\xff", 2);
        }
    }

    // Replaces, removes or adds one value somewhere in root, or appends one to an array.
    void MutateValues(const ZylCFRef& root) {
        // Collect lists root and every nested dictionary and array, depth first; the callers'
        // roots are dictionaries, so the list always has at least one element to pick from.
        std::vector<ZylCFRef> containers;
        Collect(root, containers);
        const ZylCFRef& target = containers[Below(containers.size())];
        // Arrays only grow here; their existing elements are reached only as containers or by way
        // of their own nested dictionaries.
        if (target.Kind() == ZylCFKind::Array) {
            ZylCFArray(target).Append(AnyValue());
            return;
        }
        ZylCFDictionary dictionary(target);
        // An empty dictionary always gains a key, and any other gains one time in four; the key
        // comes from a fixed list, and an existing key with that name is overwritten.
        if (dictionary.Count() == 0 || Below(4) == 0) {
            constexpr std::array<const char*, 6> kKeys = {"DisplayID", "Beam",  "Height",
                                                          "Mode",      "Spare", "TotalLines"};
            dictionary.Set(ZylCFString(kKeys[Below(kKeys.size())]), AnyValue());
            return;
        }
        // Otherwise an existing key is picked evenly, then removed one time in three or given a
        // value of any kind.
        const ZylCFString key = dictionary.KeyAt(Below(dictionary.Count()));
        if (Below(3) == 0) {
            dictionary.Remove(key);
        } else {
            dictionary.Set(key, AnyValue());
        }
    }

private:
    // Recurses only into dictionaries and arrays; scalars are skipped because there is nothing to
    // add to them.
    static void Collect(const ZylCFRef& value, std::vector<ZylCFRef>& containers) {
        if (value.Kind() == ZylCFKind::Dictionary) {
            containers.push_back(value);
            const ZylCFDictionary dictionary(value);
            for (std::size_t i = 0; i < dictionary.Count(); ++i) {
                Collect(dictionary.ValueAt(i), containers);
            }
        } else if (value.Kind() == ZylCFKind::Array) {
            containers.push_back(value);
            const ZylCFArray array(value);
            for (std::size_t i = 0; i < array.Count(); ++i) {
                Collect(array.ValueAt(i), containers);
            }
        }
    }

    // Shared by every draw, so the order of calls to Below fixes what each iteration does.
    std::mt19937 _random;
};

// Serves everything a set has, and checks what any set must keep to.
void ExerciseEveryOperation(const DisplaySet& set) {
    // Collecting the identifiers in a std::set drops duplicates, so the size check below catches
    // any identifier used twice.
    std::set<DisplayId> ids;
    for (const DisplaySetDisplay& display : set.Displays()) {
        // Zero is refused by the reader, so it must never reach a served set.
        EXPECT_NE(display._id, 0U);
        ids.insert(display._id);
    }
    EXPECT_EQ(ids.size(), set.Displays().size()) << "display identifiers are not unique";
    EXPECT_LE(set.Displays().size(), DisplayServices::kMaxDisplays);

    StoredDisplayServices services(set, "/nonexistent");
    // Asks for up to the service's limit, so every online display is walked once.
    for (const DisplayId id : services.OnlineDisplayList(DisplayServices::kMaxDisplays)) {
        const RegistryEntry framebuffer = services.DisplayIOServicePort(id);
        const ZylCFDictionary properties = services.RegistryEntryCreateProperties(framebuffer);
        (void)services.CreateInfoDictionary(framebuffer);
        // The card path comes from the framebuffer's "IOAccelTypes" property, which the value
        // mutator can replace with any kind or remove.
        const RegistryEntry card = services.RegistryEntryFromPath(
            ZylCFString(properties.Get(ZylCFString("IOAccelTypes"))).Text());
        (void)services.RegistryEntryCreateProperties(card);
        // Each entry is released once, so the outstanding count can reach zero and no release
        // counts as stray.
        services.ObjectRelease(card);
        services.ObjectRelease(framebuffer);
        (void)services.DisplayCurrentMode(id);
        (void)services.DisplayPixelsWide(id);
        (void)services.DisplayPixelsHigh(id);
        (void)services.DisplayBitsPerPixel(id);
        // The result of Find is dereferenced, so this relies on every online identifier being one
        // of the set's displays.
        const std::uint32_t lines = set.Find(id)->_beamTotalLines;
        const std::uint32_t beam = services.DisplayBeamPosition(id);
        // With 806 total lines the beam must be 0 to 805; 0 is also accepted so that a display
        // whose total lines is 0 passes.
        EXPECT_TRUE(beam == 0 || beam < lines) << beam << " of " << lines << " lines";
    }
    // Every entry handed out above was released, and nothing was released that was not handed out.
    EXPECT_EQ(services.OutstandingEntries(), 0U);
    EXPECT_EQ(services.StrayReleases(), 0U);
}

} // namespace

TEST(DisplaySetFuzzTest, MutatedFilesAreRefusedWithAMessageOrServed) {
    Mutator mutator(kSeed);
    ScratchDirectory scratch;
    std::vector<std::string> seeds;
    for (const std::string& path : kSeedFiles) {
        // The seeds are read once as bytes; every iteration mutates a fresh copy of one of them.
        const ZylCFData bytes = ZylCFData::ReadFile(path);
        ASSERT_FALSE(bytes.IsEmpty()) << path;
        seeds.emplace_back(bytes.Bytes().begin(), bytes.Bytes().end());
    }
    int served = 0;
    for (int i = 0; i < kIterations; ++i) {
        SCOPED_TRACE(i);
        const std::string path =
            scratch.Write("fuzz.plist", mutator.MutateBytes(seeds[mutator.Below(seeds.size())]));
        std::string error;
        const std::optional<DisplaySet> set = DisplaySet::Read(path, error);
        if (set) {
            ExerciseEveryOperation(*set);
            ++served;
        } else {
            // A refusal without a message fails the test, as does a crash while reading.
            EXPECT_FALSE(error.empty());
        }
    }
    // The mutations must leave some sets readable, or the serving side was never tried.
    EXPECT_GT(served, 0);
}

TEST(DisplaySetFuzzTest, SetsWithValuesOfAnyKindAnywhereAreRefusedWithAMessageOrServed) {
    // Using the next seed gives this test a different stream of choices from the byte test.
    Mutator mutator(kSeed + 1);
    int served = 0;
    int refused = 0;
    for (int i = 0; i < kIterations; ++i) {
        SCOPED_TRACE(i);
        const std::string& seedFile = kSeedFiles[mutator.Below(kSeedFiles.size())];
        // The seed is parsed again on each iteration because MutateValues changes root in place.
        const ZylCFDictionary root = ZylCFDictionary::FromXml(ZylCFData::ReadFile(seedFile));
        ASSERT_FALSE(root.IsEmpty()) << seedFile;
        // Applies one to three value mutations to the same tree before it is read.
        for (std::size_t m = 1 + mutator.Below(3); m > 0; --m) {
            mutator.MutateValues(root);
        }
        std::string error;
        const std::optional<DisplaySet> set = DisplaySet::FromPropertyList(root, error);
        if (set) {
            ExerciseEveryOperation(*set);
            ++served;
        } else {
            EXPECT_FALSE(error.empty());
            ++refused;
        }
    }
    EXPECT_GT(served, 0);
    // Both outcomes must occur, so the refusing and the serving paths both run.
    EXPECT_GT(refused, 0);
}
