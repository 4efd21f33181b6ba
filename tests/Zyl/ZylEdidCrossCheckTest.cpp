// Cross-check of our EDID decoder against edid-decode, an independent decoder, on a corpus of real
// blocks: every block's *.bin beside edid-decode's output for it (*.txt). We compare what both
// decoders read from the base block; where ours is meant to differ (extension blocks ignored,
// ranges derived from listed modes, blocks with a bad checksum rejected), the test says so.
#include "ZylEdid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef VANTORIX_EDID_CORPUS_DIR
// Both paths come from compile definitions; without them the empty directory makes Corpus() empty,
// so REQUIRE_CORPUS fails with its message.
constexpr const char* kCorpusDir = VANTORIX_EDID_CORPUS_DIR;
constexpr const char* kEdidDecode = VANTORIX_EDID_DECODE;
#else
constexpr const char* kCorpusDir = "";
constexpr const char* kEdidDecode = "";
#endif

// A listed mode as edid-decode prints it: its size and its true refresh.
struct TxtMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
    double hz = 0;
};

// One "DTD" line with the horizontal and vertical porch lines under it: khz is the line rate, mhz
// the pixel clock.
struct TxtDtd {
    TxtMode mode;
    double khz = 0;
    double mhz = 0;
    // Front porch, sync and back porch; per field for interlaced timings.
    std::array<std::uint32_t, 3> h{};
    std::array<std::uint32_t, 3> v{};
};

// Figures from a "Monitor ranges" line, in the whole units edid-decode prints.
struct TxtRange {
    std::uint32_t vMin = 0, vMax = 0, hMinKHz = 0, hMaxKHz = 0, clockMHz = 0;
};

// One entry of the descriptor section, in slot order: a detailed timing or range limits.
struct TxtDescriptor {
    std::optional<TxtDtd> dtd;
    std::optional<TxtRange> range;
};

// What edid-decode says about block 0.
struct TxtBlock {
    std::string manufacturer;
    std::uint32_t model = 0;
    std::vector<TxtMode> established;
    std::vector<TxtMode> standard;
    std::vector<TxtDescriptor> descriptors;
    // Set when the Checksum line carries "should be"; extensionBlocks comes from the "Extension
    // blocks:" line.
    bool checksumBad = false;
    std::uint32_t extensionBlocks = 0;
};

// name is the file stem shared by the .bin and .txt; text is the raw edid-decode output, txt what
// ParseTxt read from it.
struct Sample {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string text;
    TxtBlock txt;
};

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the block's bytes as they are; a file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool StartsWith(const std::string& line, const char* prefix) {
    // rfind starting at 0 can only match at index 0, so this is a prefix test that never scans the
    // rest of the line.
    return line.rfind(prefix, 0) == 0;
}

// "WxH[i]  R Hz" after the first colon of a listed-mode or detailed-timing line; the rest of the
// line is left in rest.
std::optional<TxtMode> ParseMode(const std::string& line, std::string& rest) {
    // Everything before the first colon is a label such as "DMT 0x10"; the mode follows it.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    TxtMode mode;
    int sizeEnd = 0;
    // For " 1024x768    60.003840 Hz   4:3 ..." this reads width 1024 and height 768, and sizeEnd
    // lands just after "768"; %n is not counted in the return value.
    if (std::sscanf(line.c_str() + colon + 1, " %ux%u%n", &mode.width, &mode.height, &sizeEnd) !=
        2) {
        return std::nullopt;
    }
    const char* after = line.c_str() + colon + 1 + sizeEnd;
    // An 'i' right after the height marks an interlaced mode and is skipped before the rate is
    // read.
    mode.interlaced = *after == 'i';
    int rateEnd = 0;
    // %n is stored only if the literal " Hz" matched, so rateEnd 0 means a number without "Hz"
    // after it.
    if (std::sscanf(after + (mode.interlaced ? 1 : 0), " %lf Hz%n", &mode.hz, &rateEnd) != 1 ||
        rateEnd == 0) {
        return std::nullopt;
    }
    // rest keeps what follows "Hz", e.g. "   4:3     48.363 kHz ...", for the detailed-timing
    // reader.
    rest = after + (mode.interlaced ? 1 : 0) + rateEnd;
    return mode;
}

// A line-by-line state machine: lines before "Block 0, Base EDID:" are skipped, two-space lines
// name the section, and reading stops at the first Checksum line, so extension blocks are never
// read.
TxtBlock ParseTxt(const std::string& text) {
    TxtBlock block;
    std::istringstream in(text);
    std::string line;
    enum class Section {
        Before,
        Other,
        Established,
        Standard,
        Descriptors
    } section = Section::Before;
    bool inRange = false;
    while (std::getline(in, line)) {
        if (section == Section::Before) {
            if (line == "Block 0, Base EDID:") {
                section = Section::Other;
            }
            continue;
        }
        // The base block's Checksum line closes it; breaking here keeps later blocks' timings out
        // of the lists.
        if (StartsWith(line, "Checksum:")) {
            block.checksumBad = line.find("should be") != std::string::npos;
            break;
        }
        // Only section headers have exactly two spaces of indent; deeper lines are entries of the
        // current section.
        if (StartsWith(line, "  ") && line.size() > 2 && line[2] != ' ') {
            section = StartsWith(line, "  Established Timings") ? Section::Established
                      : StartsWith(line, "  Standard Timings")  ? Section::Standard
                      : StartsWith(line, "  Detailed Timing")   ? Section::Descriptors
                                                                : Section::Other;
            // Runs on every header but only the "Extension blocks" line matches, so other headers
            // leave the count unchanged.
            std::sscanf(line.c_str(), "  Extension blocks: %u", &block.extensionBlocks);
            continue;
        }
        std::string rest;
        // Manufacturer and Model lines are read in whichever section they appear.
        if (StartsWith(line, "    Manufacturer: ")) {
            block.manufacturer = line.substr(std::strlen("    Manufacturer: "));
        } else if (StartsWith(line, "    Model: ")) {
            std::sscanf(line.c_str(), "    Model: %u", &block.model);
        } else if (section == Section::Established || section == Section::Standard) {
            // Listed modes have exactly four spaces of indent; deeper continuation lines are
            // skipped.
            if (StartsWith(line, "    ") && line[4] != ' ') {
                if (const auto mode = ParseMode(line, rest)) {
                    (section == Section::Established ? block.established : block.standard)
                        .push_back(*mode);
                }
            }
        } else if (section == Section::Descriptors) {
            char direction = 0;
            std::array<std::uint32_t, 3> parts{};
            if (StartsWith(line, "    DTD ")) {
                const auto mode = ParseMode(line, rest);
                TxtDtd dtd;
                if (mode &&
                    std::sscanf(rest.c_str(), " %*s %lf kHz %lf MHz", &dtd.khz, &dtd.mhz) == 2) {
                    dtd.mode = *mode;
                    block.descriptors.push_back({dtd, std::nullopt});
                }
                // A new DTD ends any range block left open, so a range line is only taken right
                // after its heading.
                inRange = false;
            } else if (std::sscanf(line.c_str(), " %cfront %u %*csync %u %*cback %u", &direction,
                                   &parts[0], &parts[1], &parts[2]) == 4 &&
                       !block.descriptors.empty() && block.descriptors.back().dtd) {
                TxtDtd& dtd = *block.descriptors.back().dtd;
                // Interlaced timings show a second vertical line for the other field; the first
                // one counts.
                if (direction == 'H') {
                    dtd.h = parts;
                } else if (direction == 'V' && dtd.v == std::array<std::uint32_t, 3>{}) {
                    dtd.v = parts;
                }
            } else if (line == "    Display Range Limits:") {
                inRange = true;
            } else if (inRange && StartsWith(line, "      Monitor ranges (")) {
                TxtRange range;
                // The numbers follow "): ", e.g. "56-76 Hz V, 30-83 kHz H, max dotclock 170 MHz";
                // all five must be read or the range is left out.
                const std::size_t values = line.find("): ");
                if (values != std::string::npos &&
                    std::sscanf(line.c_str() + values + 3,
                                "%u-%u Hz V, %u-%u kHz H, max dotclock %u MHz", &range.vMin,
                                &range.vMax, &range.hMinKHz, &range.hMaxKHz,
                                &range.clockMHz) == 5) {
                    // Ranges go into the same list as DTDs so their slot order is kept, which the
                    // range test uses to find the DTDs after it.
                    block.descriptors.push_back({std::nullopt, range});
                }
                inRange = false;
            }
        }
    }
    return block;
}

// The corpus, read once. A missing folder fails every test that needs it, with the reason.
const std::vector<Sample>& Corpus() {
    // The function-local static is built once, on first use; a missing or unset directory yields
    // an empty corpus.
    static const std::vector<Sample> corpus = [] {
        std::vector<Sample> samples;
        if (std::string(kCorpusDir).empty() || !fs::is_directory(kCorpusDir)) {
            return samples;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(kCorpusDir)) {
            // Only .bin files start a sample; the matching output is found by swapping the
            // extension to .txt.
            if (entry.path().extension() != ".bin") {
                continue;
            }
            Sample sample;
            sample.name = entry.path().stem().string();
            const std::string bytes = ReadFile(entry.path());
            sample.bytes.assign(bytes.begin(), bytes.end());
            fs::path txt = entry.path();
            sample.text = ReadFile(txt.replace_extension(".txt"));
            sample.txt = ParseTxt(sample.text);
            samples.push_back(std::move(sample));
        }
        // directory_iterator gives no set order, so samples are sorted by name to make every run
        // visit them the same way.
        std::sort(samples.begin(), samples.end(),
                  [](const Sample& a, const Sample& b) { return a.name < b.name; });
        return samples;
    }();
    return corpus;
}

// The corpus's decodable blocks with our decoding of them.
struct Decoded {
    // Points into the static corpus, which is never changed after it is built, so the pointer
    // stays valid.
    const Sample* sample;
    ZylEdid edid;
};

std::vector<Decoded> DecodedCorpus() {
    std::vector<Decoded> decoded;
    for (const Sample& sample : Corpus()) {
        Decoded d{&sample, {}};
        // Only blocks whose Parse returns true are kept; the rejected ones are covered by the
        // checksum test.
        if (d.edid.Parse(sample.bytes)) {
            decoded.push_back(d);
        }
    }
    return decoded;
}

// ASSERT returns from the calling test body, so this must be the first statement of a TEST.
#define REQUIRE_CORPUS()                                                                           \
    ASSERT_FALSE(Corpus().empty())                                                                 \
        << "The EDID corpus is missing: expected *.bin and *.txt files in '" << kCorpusDir         \
        << "' (tests/fixtures/edid in the repository; tests/Zyl/EdidTests.cmake passes "           \
           "its path as VANTORIX_EDID_CORPUS_DIR)"

std::vector<TxtDtd> TxtDtds(const TxtBlock& txt) {
    std::vector<TxtDtd> dtds;
    for (const TxtDescriptor& d : txt.descriptors) {
        if (d.dtd) {
            dtds.push_back(*d.dtd);
        }
    }
    return dtds;
}

std::vector<ZylEdidDesc> OurDtds(const ZylEdid& edid) {
    // Invalid descriptors, the non-timing slots, are dropped so the list lines up with
    // edid-decode's DTD lines in slot order.
    std::vector<ZylEdidDesc> dtds = ZylEdid::DetailedTimings(edid._edidSrc);
    std::erase_if(dtds, [](const ZylEdidDesc& desc) { return !desc.IsValid(); });
    return dtds;
}

std::vector<ZylEdidListedMode> OurListedModes(const ZylEdid& edid) {
    // Established timings first, then standard ones; the range tests only need the whole set.
    std::vector<ZylEdidListedMode> modes = ZylEdid::EstablishedTimings(edid._edidSrc);
    const std::vector<ZylEdidListedMode> standard = ZylEdid::StandardTimings(edid._edidSrc);
    modes.insert(modes.end(), standard.begin(), standard.end());
    return modes;
}

// Expected range figures, before and after the widening around listed modes.
struct ExpectedRange {
    // The minimums start at 2147483648 (2^31) and the maximums at 0, so the first value added sets
    // both.
    double vMin = 2147483648.0, vMax = 0, hMin = 2147483648.0, hMax = 0, pMax = 0;

    void AddDtd(const TxtDtd& dtd) {
        // Refresh and line rate are truncated to whole hertz; the pixel clock is kept in full.
        vMin = std::min(vMin, std::trunc(dtd.mode.hz));
        vMax = std::max(vMax, std::trunc(dtd.mode.hz));
        hMin = std::min(hMin, std::trunc(dtd.khz * 1000));
        hMax = std::max(hMax, std::trunc(dtd.khz * 1000));
        pMax = std::max(pMax, dtd.mhz * 1e6);
    }
};

void ExpectRangeNear(const ZylEdid& edid, const ExpectedRange& e) {
    // The refresh and line rate of a detailed timing are truncated to whole hertz, ours from
    // single precision, edid-decode's from printed decimals: they may fall on either side of a
    // whole number.
    EXPECT_NEAR(edid._vMin, e.vMin, 1.0);
    EXPECT_NEAR(edid._vMax, e.vMax, 1.0);
    EXPECT_NEAR(edid._hMin, e.hMin, 2.0);
    EXPECT_NEAR(edid._hMax, e.hMax, 2.0);
    // The pixel clock is compared relative to its size, one part in a million.
    EXPECT_NEAR(edid._pMaxConnection, e.pMax, e.pMax * 1e-6);
}

TEST(ZylEdidCrossCheck, EveryBlockDecodesWithoutFailingHard) {
    REQUIRE_CORPUS();
    for (const Sample& sample : Corpus()) {
        SCOPED_TRACE(sample.name);
        EXPECT_GE(sample.bytes.size(), ZylEdid::kBlockSize);
        EXPECT_FALSE(sample.text.empty()) << "no edid-decode output beside the block";
        ZylEdid edid;
        // Parse's result must match edid-decode's checksum verdict, and _edidSrc must hold the
        // leading bytes of the file whether or not the block is valid.
        const bool valid = edid.Parse(sample.bytes);
        EXPECT_EQ(valid, !sample.txt.checksumBad);
        EXPECT_TRUE(std::equal(edid._edidSrc.begin(), edid._edidSrc.end(), sample.bytes.begin()));
    }
}

TEST(ZylEdidCrossCheck, BlocksWithABadChecksumAreRejectedAsInvalid) {
    REQUIRE_CORPUS();
    int rejected = 0;
    for (const Sample& sample : Corpus()) {
        if (!sample.txt.checksumBad) {
            continue;
        }
        SCOPED_TRACE(sample.name);
        ++rejected;
        ZylEdid edid;
        EXPECT_FALSE(edid.Parse(sample.bytes));
        EXPECT_FALSE(edid.IsValid());
        EXPECT_FALSE(edid._hasAnyResolution);
        // A rejected block keeps the empty range, a minimum above the maximum.
        EXPECT_GT(edid._vMin, edid._vMax);
    }
    // The corpus carries its derived-badchecksum and derived-bodyflip blocks.
    EXPECT_GE(rejected, 3);
}

TEST(ZylEdidCrossCheck, IdentityMatchesEdidDecode) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        SCOPED_TRACE(d.sample->name);
        EXPECT_EQ(std::string(d.edid._vendorName.data()), d.sample->txt.manufacturer);
        EXPECT_EQ(d.edid._modelId, d.sample->txt.model);
        // The vendor id is bytes 8 and 9 read high byte first: 0x12 and 0x34 give 0x1234.
        EXPECT_EQ(d.edid._vendorId, (std::uint32_t{d.sample->bytes[8]} << 8) | d.sample->bytes[9]);
    }
}

// Nominal refresh of our listed modes against edid-decode's true refresh of the same mode.
void ExpectSameModes(std::vector<ZylEdidListedMode> ours, std::vector<TxtMode> theirs) {
    // Both lists are sorted by size and then refresh and compared pair by pair, so slot order does
    // not matter here.
    const auto byMode = [](const auto& a, const auto& b) {
        return std::tie(a.width, a.height) < std::tie(b.width, b.height);
    };
    std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) {
        return std::tie(a._width, a._height, a._freqV) < std::tie(b._width, b._height, b._freqV);
    });
    std::sort(theirs.begin(), theirs.end(), [&byMode](const TxtMode& a, const TxtMode& b) {
        // Orders by size, then by refresh when neither size sorts before the other.
        return byMode(a, b) || (!byMode(b, a) && a.hz < b.hz);
    });
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i]._width, theirs[i].width) << i;
        EXPECT_EQ(ours[i]._height, theirs[i].height) << i;
        // Ours is the nominal refresh and theirs the true one, so 60 against 59.940 stays within
        // the 1 Hz tolerance.
        EXPECT_NEAR(ours[i]._freqV, theirs[i].hz, 1.0) << i;
    }
}

TEST(ZylEdidCrossCheck, EstablishedTimingsMatchEdidDecodeExceptTextAndInterlacedModes) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        SCOPED_TRACE(d.sample->name);
        std::vector<TxtMode> theirs;
        for (const TxtMode& mode : d.sample->txt.established) {
            // We do not list the 720 x 400 text modes or 1024 x 768 interlaced at 87 Hz.
            if (mode.width != 720 && !mode.interlaced) {
                theirs.push_back(mode);
            }
        }
        ExpectSameModes(ZylEdid::EstablishedTimings(d.edid._edidSrc), theirs);
    }
}

// The DMT standard gives 1024 x 768 at 70 Hz the standard-timing code 61 4C, whose refresh field
// says 72 Hz. edid-decode names the DMT mode; we read the field as EDID defines it.
bool IsDmtCodeFor1024x768At70(const ZylEdidListedMode& ours, const TxtMode& theirs) {
    // Matches only our decoding as 72 Hz paired with edid-decode's 70.069 Hz DMT refresh.
    return ours == ZylEdidListedMode{1024, 768, 72} && std::abs(theirs.hz - 70.069) < 0.001;
}

TEST(ZylEdidCrossCheck, StandardTimingsMatchEdidDecodeExceptTheDmtCodeFor1024x768At70) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        SCOPED_TRACE(d.sample->name);
        const std::vector<ZylEdidListedMode> ours = ZylEdid::StandardTimings(d.edid._edidSrc);
        const std::vector<TxtMode>& theirs = d.sample->txt.standard;
        // Both lists are in slot order, so they are compared pairwise without sorting.
        ASSERT_EQ(ours.size(), theirs.size());
        // Both in slot order.
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i]._width, theirs[i].width) << i;
            EXPECT_EQ(ours[i]._height, theirs[i].height) << i;
            if (IsDmtCodeFor1024x768At70(ours[i], theirs[i])) {
                continue;
            }
            EXPECT_NEAR(ours[i]._freqV, theirs[i].hz, 1.0) << i;
        }
    }
}

TEST(ZylEdidCrossCheck, DetailedTimingsMatchEdidDecodeWithInterlacedOnesInFrameLines) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        SCOPED_TRACE(d.sample->name);
        const std::vector<ZylEdidDesc> ours = OurDtds(d.edid);
        const std::vector<TxtDtd> theirs = TxtDtds(d.sample->txt);
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const ZylEdidDesc& our = ours[i];
            const TxtDtd& their = theirs[i];
            SCOPED_TRACE("DTD " + std::to_string(i + 1));
            // The clock is compared in whole hertz: 148.5 MHz becomes 148500000.
            EXPECT_EQ(our._pClock, static_cast<std::uint32_t>(std::lround(their.mhz * 1e6)));
            EXPECT_EQ(our._h._active, their.mode.width);
            EXPECT_EQ(our._v._active, their.mode.height);
            EXPECT_EQ(our.IsInterlaced(), their.mode.interlaced);
            EXPECT_EQ(our._h._fp, their.h[0]);
            EXPECT_EQ(our._h._sync, their.h[1]);
            EXPECT_EQ(our._h._bp, their.h[2]);
            // edid-decode shows an interlaced timing's vertical values per field; we keep frames,
            // whose back porch holds the two half lines of the fields.
            const std::uint32_t fields = their.mode.interlaced ? 2 : 1;
            const std::uint32_t halfLines = their.mode.interlaced ? 1 : 0;
            // An interlaced per-field vertical of front 2, sync 5, back 15 must be 4, 10 and 31 in
            // our frame lines.
            EXPECT_EQ(our._v._fp, their.v[0] * fields);
            EXPECT_EQ(our._v._sync, their.v[1] * fields);
            EXPECT_EQ(our._v._bp, (their.v[2] * fields) + halfLines);
            EXPECT_NEAR(our.FreqH(), their.khz * 1000, 1.0);
            EXPECT_NEAR(our.FreqV(), their.mode.hz, 0.001);
        }
    }
}

TEST(ZylEdidCrossCheck, RangeLimitsMatchEdidDecodeWidenedByLaterDetailedTimings) {
    REQUIRE_CORPUS();
    int withRange = 0;
    for (const Decoded& d : DecodedCorpus()) {
        const auto& descriptors = d.sample->txt.descriptors;
        // Only the first range descriptor counts; DTDs before it in slot order do not widen it.
        const auto range = std::find_if(descriptors.begin(), descriptors.end(),
                                        [](const TxtDescriptor& x) { return x.range.has_value(); });
        if (range == descriptors.end()) {
            continue;
        }
        SCOPED_TRACE(d.sample->name);
        ++withRange;
        EXPECT_TRUE(d.edid._hasRange);
        ExpectedRange e;
        e.vMin = range->range->vMin;
        e.vMax = range->range->vMax;
        e.hMin = range->range->hMinKHz * 1000.0;
        e.hMax = range->range->hMaxKHz * 1000.0;
        e.pMax = range->range->clockMHz * 1e6;
        // Each DTD after the range widens the expected figures through AddDtd.
        for (auto later = range + 1; later != descriptors.end(); ++later) {
            if (later->dtd) {
                e.AddDtd(*later->dtd);
            }
        }
        ExpectRangeNear(d.edid, e);
    }
    // Makes sure the corpus holds at least one block with range limits, so the check is not
    // passing empty.
    EXPECT_GT(withRange, 0);
}

TEST(ZylEdidCrossCheck, RangeWithoutLimitsIsDerivedFromListedModesWithWideningOrDefaults) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        const TxtBlock& txt = d.sample->txt;
        if (std::any_of(txt.descriptors.begin(), txt.descriptors.end(),
                        [](const TxtDescriptor& x) { return x.range.has_value(); })) {
            continue;
        }
        SCOPED_TRACE(d.sample->name);
        EXPECT_FALSE(d.edid._hasRange);
        const std::vector<ZylEdidListedMode> listed = OurListedModes(d.edid);
        const std::vector<TxtDtd> dtds = TxtDtds(txt);
        // Nothing to derive from: the block is invalid and keeps the empty range.
        if (listed.empty() && dtds.empty()) {
            EXPECT_GT(d.edid._vMin, d.edid._vMax);
            EXPECT_FALSE(d.edid.IsValid());
            continue;
        }
        ExpectedRange e;
        if (listed.empty()) {
            // Detailed timings only: the fixed default range, on a digital display joined with
            // the rates of its detailed timings.
            e = {45, 100, 2000, 50'000, 160e6};
            if (d.edid._isDigital) {
                for (const TxtDtd& dtd : dtds) {
                    e.vMin = std::min(e.vMin, std::floor(dtd.mode.hz));
                    e.vMax = std::max(e.vMax, std::ceil(dtd.mode.hz));
                    e.hMin = std::min(e.hMin, std::floor(dtd.khz * 1000));
                    e.hMax = std::max(e.hMax, std::ceil(dtd.khz * 1000));
                    e.pMax = std::max(e.pMax, dtd.mhz * 1e6);
                }
            }
        } else {
            for (const ZylEdidListedMode& mode : listed) {
                e.vMin = std::min<double>(e.vMin, mode._freqV);
                e.vMax = std::max<double>(e.vMax, mode._freqV);
                // The line rate is estimated as height times refresh and the clock as width times
                // height times refresh: 1024 x 768 at 60 gives 46080 Hz and 47185920 Hz.
                e.hMin = std::min<double>(e.hMin, mode._height * mode._freqV);
                e.hMax = std::max<double>(e.hMax, mode._height * mode._freqV);
                e.pMax = std::max<double>(e.pMax, static_cast<double>(mode._width) * mode._height *
                                                      mode._freqV);
            }
            for (const TxtDtd& dtd : dtds) {
                e.AddDtd(dtd);
            }
            // Widening only happens when the line rates differ: 46080 Hz becomes 44697.6 Hz at
            // 0.97, and refresh moves out by 0.13 Hz.
            if (e.hMax > e.hMin) {
                e.hMin *= 0.97;
                e.hMax *= 1.03;
                e.vMax += 0.13;
                // A minimum of 0.13 Hz or less is left as it is rather than lowered.
                e.vMin -= e.vMin > 0.13 ? 0.13 : 0.0;
            }
        }
        ExpectRangeNear(d.edid, e);
    }
}

TEST(ZylEdidCrossCheck, PreferredTimingIsTheWidestDetailedTimingOrAProgressiveFormulaOne) {
    REQUIRE_CORPUS();
    for (const Decoded& d : DecodedCorpus()) {
        SCOPED_TRACE(d.sample->name);
        const std::vector<TxtDtd> dtds = TxtDtds(d.sample->txt);
        const bool listed = !OurListedModes(d.edid).empty();
        const bool hasRange = d.edid._hasRange;
        // With no listed mode, no DTD and no range there is nothing to choose from, and the block
        // is invalid.
        if (!listed && dtds.empty() && !hasRange) {
            EXPECT_FALSE(d.edid.IsValid());
            continue;
        }
        ASSERT_TRUE(d.edid.IsValid());
        if (!dtds.empty() && (listed || d.edid._isDigital)) {
            // max_element returns the first of several DTDs with equal width, which is the one
            // compared.
            const auto widest =
                std::max_element(dtds.begin(), dtds.end(), [](const auto& a, const auto& b) {
                    return a.mode.width < b.mode.width;
                });
            EXPECT_EQ(d.edid._preferred._h._active, widest->mode.width);
            EXPECT_EQ(d.edid._preferred._v._active, widest->mode.height);
            EXPECT_EQ(d.edid._preferred._pClock,
                      static_cast<std::uint32_t>(std::lround(widest->mhz * 1e6)));
        } else {
            // No detailed timing, or an analogue display without listed timings: GTF, at the
            // larger size for fast displays, progressive whatever the detailed timings were.
            EXPECT_FALSE(d.edid._preferred.IsInterlaced());
            // The preferred mode's width tells which GTF size was used: 1280 x 1024 at 85 Hz or
            // 1024 x 768 at 75 Hz.
            const bool fast = d.edid._preferred._h._active == 1280;
            EXPECT_EQ(d.edid._preferred._v._active, fast ? 1024U : 768U);
            EXPECT_TRUE(fast || d.edid._preferred._h._active == 1024);
            ZylEdidDesc gtf;
            gtf.SetGtf(fast ? 1280 : 1024, fast ? 1024 : 768, fast ? 85 : 75);
            // The clock of a GTF timing built the same way must match.
            EXPECT_EQ(d.edid._preferred._pClock, gtf._pClock);
        }
    }
}

TEST(ZylEdidCrossCheck, ExtensionBlocksAreIgnored) {
    REQUIRE_CORPUS();
    int extended = 0;
    for (const Sample& sample : Corpus()) {
        // Only samples longer than one block carry extension blocks.
        if (sample.bytes.size() <= ZylEdid::kBlockSize) {
            continue;
        }
        SCOPED_TRACE(sample.name);
        ++extended;
        EXPECT_GT(sample.txt.extensionBlocks, 0U);
        ZylEdid whole;
        ZylEdid base;
        EXPECT_EQ(whole.Parse(sample.bytes),
                  base.Parse(std::span(sample.bytes).first(ZylEdid::kBlockSize)));
        EXPECT_EQ(whole._edidSrc, base._edidSrc);
        EXPECT_EQ(whole._vMin, base._vMin);
        EXPECT_EQ(whole._vMax, base._vMax);
        EXPECT_EQ(whole._hMin, base._hMin);
        EXPECT_EQ(whole._hMax, base._hMax);
        EXPECT_EQ(whole._pMaxConnection, base._pMaxConnection);
        EXPECT_EQ(whole._preferred._h, base._preferred._h);
        EXPECT_EQ(whole._preferred._v, base._preferred._v);
        EXPECT_EQ(whole._preferred._pClock, base._preferred._pClock);
    }
    EXPECT_GT(extended, 0);
}

// edid-decode is the oracle the stored outputs came from; running it again on every block shows
// that the installed one still says the same (standard error included, as the outputs were made),
// so the comparisons above hold against the live decoder too.
TEST(ZylEdidCrossCheck, EdidDecodeOracleIsLive) {
    REQUIRE_CORPUS();
    // A path containing NOTFOUND, or one naming no file, counts as edid-decode not being
    // installed.
    ASSERT_TRUE(std::string(kEdidDecode).find("NOTFOUND") == std::string::npos &&
                fs::exists(kEdidDecode))
        << "edid-decode is not installed (Debian package edid-decode; scripts/setup installs it)";
    for (const Sample& sample : Corpus()) {
        SCOPED_TRACE(sample.name);
        const fs::path bin = fs::path(kCorpusDir) / (sample.name + ".bin");
        // Paths are single-quoted for the shell, and 2>&1 merges standard error as the stored
        // outputs were made.
        const std::string command =
            std::string("'") + kEdidDecode + "' -c '" + bin.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        // Reads until fread returns 0, at the end of the output or on an error.
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            output.append(buffer.data(), n);
        }
        const int status = pclose(pipe);
        // pclose gives a wait status; a decoder killed by a signal fails here.
        ASSERT_TRUE(WIFEXITED(status));
        // 0: conformant; 254: decoded with conformance failures; 255: unusable input. Anything
        // else is edid-decode crashing (one broken extension block makes it abort), where only
        // the interleaving of its two streams is left to compare.
        const int code = WEXITSTATUS(status);
        // Exit codes 0, 254 and 255 must reproduce the stored output exactly; for any other code
        // only the first 64 characters are compared, and substr takes the whole string when it is
        // shorter.
        if (code == 0 || code >= 254) {
            EXPECT_EQ(output, sample.text);
        } else {
            EXPECT_EQ(output.substr(0, 64), sample.text.substr(0, 64));
        }
    }
}

} // namespace
