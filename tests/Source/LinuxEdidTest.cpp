// The Linux EDID of real displays, checked by edid-decode, an independent decoder: every taken
// timing as a detailed timing in order, nothing of the display's own modes under restriction 0,
// the display's identity and its audio and vendor data blocks kept byte for byte.

#include "LinuxEdid.h"

#include "CorpusDisplaySet.h"
#include "LinuxEdidCheck.h"
#include "OverrideBase.h"
#include "StartupChecks.h"
#include "ZylCtaVideoCodes.h"
#include "ZylEdidCta.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

#ifdef VANTORIX_EDID_DECODE
constexpr const char* kEdidDecode = VANTORIX_EDID_DECODE;
#else
constexpr const char* kEdidDecode = "";
#endif

std::vector<std::uint8_t> ReadCorpus(const std::string& name) {
    std::ifstream in(fs::path(VANTORIX_EDID_CORPUS_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A detailed timing as edid-decode lists it: size (frame lines of an interlaced one) and clock.
struct ListedDtd {
    std::uint32_t width;
    std::uint32_t height;
    bool interlaced;
    std::uint32_t clockKHz;
    bool operator==(const ListedDtd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ListedDtd& d) {
    return out << d.width << 'x' << d.height << (d.interlaced ? "i" : "") << " at " << d.clockKHz
               << " kHz";
}

// CTA-861 wants every sink to list 640x480 at 60 Hz among its established timings or short
// video descriptors. A list of "only these resolutions", or a display whose own modes in range
// do not include it, leaves it out on purpose: the one failure a built EDID may add.
const std::string kNo640x480 = "  Required 640x480p60 timings are missing in the established "
                               "timings and the SVD list (VIC 1).";

// The failures of ours that the display's own EDID does not have, but for the one above.
std::vector<std::string> NewFailures(const std::set<std::string>& ours,
                                     const std::set<std::string>& original) {
    std::vector<std::string> added;
    std::copy_if(ours.begin(), ours.end(), std::back_inserter(added),
                 [&](const std::string& f) { return f != kNo640x480 && !original.contains(f); });
    return added;
}

// What edid-decode --check says about an EDID.
struct Decoded {
    std::string text;
    std::vector<ListedDtd> dtds;
    std::set<std::string> failures; // the failures' headlines, without their details
    // Lines that list a mode besides the detailed timings: established, standard, VIC, HDMI VIC.
    std::vector<std::string> otherModes;
};

Decoded Decode(const std::vector<std::uint8_t>& edid, const fs::path& folder) {
    const fs::path file = folder / "edid.bin";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(edid.data()),
               static_cast<std::streamsize>(edid.size()));
    Decoded decoded;
    const std::string command = std::string(kEdidDecode) + " --check '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return decoded;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        decoded.text.append(buffer.data(), got);
    }
    ::pclose(pipe);

    static const std::regex dtd(R"(^\s+DTD\s+\d+:\s+(\d+)x(\d+)(i?)\s.*\s([\d.]+) MHz)");
    static const std::regex other(R"(^\s+(DMT 0x|IBM |Apple |GTF |CVT |VIC |HDMI VIC ))");
    std::istringstream lines(decoded.text);
    std::string line;
    bool inFailures = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (line == "Failures:") {
            inFailures = true;
        } else if (line.rfind("EDID conformity", 0) == 0) {
            inFailures = false;
        } else if (inFailures && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            decoded.failures.insert(line);
        } else if (std::regex_search(line, m, dtd)) {
            decoded.dtds.push_back(
                {static_cast<std::uint32_t>(std::stoul(m[1])),
                 static_cast<std::uint32_t>(std::stoul(m[2])), m[3] == "i",
                 static_cast<std::uint32_t>(std::lround(std::stod(m[4]) * 1000.0))});
        } else if (std::regex_search(line, other)) {
            decoded.otherModes.push_back(line);
        }
    }
    return decoded;
}

// The data blocks of the display's CTA-861 blocks with this tag code.
std::vector<ZylEdidCta::DataBlock> OwnDataBlocks(const std::vector<std::uint8_t>& edid,
                                                 std::uint8_t tag) {
    std::vector<ZylEdidCta::DataBlock> found;
    for (std::size_t i = 1; i < edid.size() / ZylEdid::kBlockSize; ++i) {
        const auto block =
            std::span(edid).subspan(i * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
        if (ZylEdidCta::IsCta(block)) {
            for (const ZylEdidCta::DataBlock& data : ZylEdidCta::DataBlocks(block)) {
                if (ZylEdidCta::Tag(data) == tag) {
                    found.push_back(data);
                }
            }
        }
    }
    return found;
}

// The short video descriptors of every CTA-861 block.
std::vector<std::uint8_t> KeptVideoDescriptors(const std::vector<std::uint8_t>& edid) {
    std::vector<std::uint8_t> svds;
    for (std::size_t i = 1; i < edid.size() / ZylEdid::kBlockSize; ++i) {
        const auto block =
            std::span(edid).subspan(i * ZylEdid::kBlockSize).first<ZylEdid::kBlockSize>();
        if (ZylEdidCta::IsCta(block)) {
            const std::vector<std::uint8_t> own = ZylEdidCta::ShortVideoDescriptors(block);
            svds.insert(svds.end(), own.begin(), own.end());
        }
    }
    return svds;
}

// The taken timings the EDID must list, in its order: the default resolution, then the others
// in list order.
std::vector<ListedDtd> Expected(const Vantorix& config) {
    const std::vector<const DisplayResolution*> taken = takenTimings(config);
    const DisplayResolution* chosen = chooseDefault(taken);
    std::vector<const DisplayResolution*> order = {chosen};
    std::copy_if(taken.begin(), taken.end(), std::back_inserter(order),
                 [chosen](const DisplayResolution* e) { return e != chosen; });
    std::vector<ListedDtd> expected;
    for (const DisplayResolution* e : order) {
        const ZylEdidDesc& t = e->_desc;
        // A descriptor's clock is in 10 kHz steps.
        expected.push_back(
            {t._h._active, t._v._active, t.IsInterlaced(), (t._pClock + 4'900) / 10'000 * 10});
    }
    return expected;
}

// The HDMI vendor block's fields before its latencies and the modes it lists: OUI, physical
// address, colour depths, TMDS clock.
constexpr std::size_t kHdmiVideoFields = 8;

struct Display {
    const char* file;
    const char* what;
};

// A monitor with a CTA block carrying audio and an HDMI vendor block, a television whose HDMI
// vendor block lists 4K modes, a laptop panel, an analogue CRT, and the sample set's digital
// monitor.
constexpr std::array<Display, 5> kDisplays = {{
    {"dell-d1918h-hdmi.bin", "HDMI monitor with audio"},
    {"philips-ftv-4k-tv.bin", "4K television listing HDMI VICs"},
    {"auo-b133hab-laptop-1080p.bin", "laptop panel"},
    {"sony-cpd-g220-crt.bin", "analogue CRT"},
    {"eizo-s2100-dvi.bin", "DVI monitor"},
}};
constexpr std::array<std::size_t, 5> kCounts = {1, 2, 7, 12, 40};

class LinuxEdidTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::string(kEdidDecode).find("NOTFOUND") == std::string::npos &&
                    fs::exists(kEdidDecode))
            << "edid-decode is not installed (Debian package edid-decode; scripts/setup "
               "installs it)";
        ASSERT_TRUE(InstallAllowed());
        model_fixtures::SetModelPreferences(false, true);
        _folder = fs::temp_directory_path() /
                  ("vantorix-linux-edid-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    std::unique_ptr<Vantorix> Load(const std::string& file, const std::vector<std::uint8_t>& edid) {
        std::string error;
        _services = StoredDisplayServices::Open(WriteCorpusDisplaySet(file, edid, _folder),
                                                model_fixtures::NoOverrides(), error);
        EXPECT_NE(_services, nullptr) << error;
        return _services ? model_fixtures::MakeConfiguration(*_services, 0) : nullptr;
    }

    fs::path _folder;
    std::unique_ptr<StoredDisplayServices> _services;
};

// Fills the list with manual entries at the display's own height and default refresh, widths
// growing, until `count` are taken (entries the range refuses are dropped on the way).
void TakeTimings(Vantorix& config, std::size_t count) {
    config.clearResolutions();
    // The display's own height first; a display whose range does not take that at its default
    // refresh gets 768 lines.
    const std::uint32_t preferred =
        config._edid._preferred.IsValid() ? config._edid._preferred._v._active : 768;
    for (const std::uint32_t height : {preferred, 768U}) {
        for (std::uint32_t width = 640; takenTimings(config).size() < count && width < 8192;
             width += 8) {
            auto entry = std::make_unique<DisplayResolution>(config._range, width, height);
            entry->setType(VtrFreqTypeMANUAL);
            entry->setFreqV(config._range._defaultFreqV);
            entry->recompute(true);
            if (!entry->_invalid) {
                config.addResolution(std::move(entry));
            }
        }
    }
}

TEST_F(LinuxEdidTest, CarriesEveryTakenTimingInOrderAndKeepsIdentityAudioAndVendorData) {
    std::size_t keptInRange = 0; // the display's own modes that restriction 1 kept
    for (const Display& display : kDisplays) {
        const std::vector<std::uint8_t> own = ReadCorpus(display.file);
        const Decoded original = Decode(own, _folder);
        const std::unique_ptr<Vantorix> config = Load(display.file, own);
        ASSERT_NE(config, nullptr);
        for (const std::size_t count : kCounts) {
            TakeTimings(*config, count);
            ASSERT_EQ(takenTimings(*config).size(), count) << display.what;
            for (std::int32_t restrict = 0; restrict < kVtrRestrictCount; ++restrict) {
                SCOPED_TRACE(std::string(display.what) + ", " + std::to_string(count) +
                             " timings, restriction " + std::to_string(restrict));
                const LinuxEdid edid = buildLinuxEdid(*config, restrict);
                ASSERT_FALSE(edid.bytes.empty());
                EXPECT_TRUE(edid.leftOut.empty());
                EXPECT_LE(edid.bytes.size(), LinuxEdid::kMaxBlocks * ZylEdid::kBlockSize);
                const Decoded ours = Decode(edid.bytes, _folder);
                EXPECT_EQ(NewFailures(ours.failures, original.failures), std::vector<std::string>{})
                    << ours.text;
                EXPECT_EQ(checkLinuxEdid(edid.bytes), "");
                EXPECT_EQ(ours.dtds, Expected(*config));
                if (restrict == VtrRestrictClip) {
                    EXPECT_TRUE(ours.otherModes.empty()) << ours.otherModes.front();
                    EXPECT_EQ(edid.bytes[24] & 0x01, 0) << "continuous frequency still set";
                } else if (restrict == VtrRestrictKeepDefault) {
                    keptInRange += ours.otherModes.size();
                    for (const std::uint8_t svd : KeptVideoDescriptors(edid.bytes)) {
                        const std::optional<ZylEdidDesc> timing = ZylCtaVideoTiming(svd);
                        EXPECT_TRUE(timing && config->_range.Contains(*timing))
                            << "VIC " << int{svd} << " is outside the range";
                    }
                    for (const std::string& mode : ours.otherModes) {
                        EXPECT_NE(
                            std::find(original.otherModes.begin(), original.otherModes.end(), mode),
                            original.otherModes.end())
                            << "not the display's own: " << mode;
                    }
                } else {
                    EXPECT_EQ(ours.otherModes, original.otherModes);
                }
                // Identity: vendor, product, serial number, week and year.
                EXPECT_TRUE(std::equal(own.begin() + 8, own.begin() + 18, edid.bytes.begin() + 8));
                for (const std::uint8_t tag : {ZylEdidCta::kTagAudio, ZylEdidCta::kTagVendor}) {
                    const std::vector<ZylEdidCta::DataBlock> kept = OwnDataBlocks(edid.bytes, tag);
                    const std::vector<ZylEdidCta::DataBlock> given = OwnDataBlocks(own, tag);
                    ASSERT_EQ(kept.size(), given.size());
                    for (std::size_t i = 0; i < kept.size(); ++i) {
                        // Only these resolutions: an HDMI block keeps all but the modes it lists.
                        const bool hdmiModes = restrict == VtrRestrictClip &&
                                               given[i].size() > kHdmiVideoFields &&
                                               given[i][1] == 0x03 && given[i][2] == 0x0C;
                        const std::size_t same = hdmiModes ? kHdmiVideoFields : given[i].size();
                        EXPECT_TRUE(std::equal(given[i].begin() + 1, given[i].begin() + same,
                                               kept[i].begin() + 1))
                            << "data block " << i << " of tag " << int{tag};
                    }
                }
            }
        }
    }
    EXPECT_GT(keptInRange, 0U) << "restriction 1 never kept a mode of the display's own";
}

// The sample's monitor has audio and an HDMI vendor block: the test above means something for it.
TEST_F(LinuxEdidTest, TheMonitorWithAudioHasAudioAndHdmiVendorBlocks) {
    const std::vector<std::uint8_t> own = ReadCorpus(kDisplays[0].file);
    EXPECT_FALSE(OwnDataBlocks(own, ZylEdidCta::kTagAudio).empty());
    EXPECT_FALSE(OwnDataBlocks(own, ZylEdidCta::kTagVendor).empty());
}

TEST_F(LinuxEdidTest, FortyTimingsAllFindRoomAtMostSixPerCtaBlockWithRightBlockCount) {
    const std::vector<std::uint8_t> own = ReadCorpus("sony-cpd-g220-crt.bin");
    const std::unique_ptr<Vantorix> config = Load("crt", own);
    ASSERT_NE(config, nullptr);
    TakeTimings(*config, 40);
    const LinuxEdid edid = buildLinuxEdid(*config, VtrRestrictClip);
    std::size_t carried = 0;
    for (const auto& block : edid.carried) {
        carried += block.size();
    }
    EXPECT_EQ(carried, 40U);
    EXPECT_EQ(edid.bytes.size() / ZylEdid::kBlockSize, edid.carried.size());
    EXPECT_EQ(edid.bytes[126], edid.carried.size() - 1);
    for (std::size_t i = 1; i < edid.carried.size(); ++i) {
        EXPECT_LE(edid.carried[i].size(), ZylEdidCta::kMaxDtds);
    }
}

// One fault at a time in a built EDID with a block map and CTA-861 blocks carrying data blocks
// and detailed timings: our check names each, and edid-decode does not pass any of them either.
TEST_F(LinuxEdidTest, TheConformanceCheckFindsEachFault) {
    const std::vector<std::uint8_t> own = ReadCorpus(kDisplays[0].file);
    const std::unique_ptr<Vantorix> config = Load("monitor", own);
    ASSERT_NE(config, nullptr);
    TakeTimings(*config, 12);
    const std::vector<std::uint8_t> built = buildLinuxEdid(*config, VtrRestrictClip).bytes;
    ASSERT_EQ(checkLinuxEdid(built), "");
    ASSERT_EQ(built[128], 0xF0) << "no block map";
    constexpr std::size_t kCta = 256; // the first CTA-861 block, after the block map
    const std::size_t dtds = kCta + built[kCta + 2];
    ASSERT_GT(dtds, kCta + 4) << "the CTA-861 block carries no data blocks";
    // The base block's descriptor slot with this tag.
    const auto slot = [&](std::uint8_t tag) {
        std::size_t at = 54;
        while (at < 126 && !(built[at] == 0 && built[at + 1] == 0 && built[at + 3] == tag)) {
            at += 18;
        }
        return at;
    };
    struct Fault {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> corrupt;
        bool fixChecksums;
        const char* found; // a part of the problem named
    };
    const std::vector<Fault> faults = {
        {"truncated", [](auto& e) { e.resize(300); }, false, "whole blocks"},
        {"header", [](auto& e) { e[1] = 0; }, true, "header"},
        {"version", [](auto& e) { e[19] = 0; }, true, "version 1.0"},
        {"extension count", [](auto& e) { ++e[126]; }, true, "announces"},
        {"base checksum", [](auto& e) { ++e[127]; }, false, "block 0 has a wrong checksum"},
        {"CTA checksum", [](auto& e) { ++e[kCta + 127]; }, false, "block 2 has a wrong checksum"},
        {"block map", [](auto& e) { e[129] = 0x10; }, true, "block map"},
        {"CTA revision", [](auto& e) { e[kCta + 1] = 1; }, true, "revision 1"},
        {"detailed timings' offset", [](auto& e) { ++e[kCta + 2]; }, true, "data blocks end"},
        {"data block length", [](auto& e) { e[kCta + 4] |= 0x1F; }, true, "data blocks end"},
        {"sync beyond blanking",
         [&](auto& e) {
             e[dtds + 8] = 0xFF;
             e[dtds + 11] |= 0xC0;
         },
         true, "horizontal sync beyond the blanking"},
        {"no active lines",
         [](auto& e) {
             e[54 + 5] = 0;
             e[54 + 7] &= 0x0F;
         },
         true, "no vertical active part"},
        {"no name", [&](auto& e) { e[slot(0xFC) + 3] = 0x10; }, true, "monitor name"},
        {"no range", [&](auto& e) { e[slot(0xFD) + 3] = 0x10; }, true, "range limits descriptor"},
        {"refresh outside", [&](auto& e) { e[slot(0xFD) + 6] = e[slot(0xFD) + 5]; }, true,
         "Hz, outside the range limits"},
        {"clock outside", [&](auto& e) { e[slot(0xFD) + 9] = 1; }, true, "pixel clock above"},
    };
    for (const Fault& fault : faults) {
        std::vector<std::uint8_t> edid = built;
        fault.corrupt(edid);
        for (std::size_t at = 0; fault.fixChecksums && at + 128 <= edid.size(); at += 128) {
            const auto block = std::span(edid).subspan(at).first<ZylEdid::kBlockSize>();
            block[127] = ZylEdid::Checksum(block);
        }
        const std::string problem = checkLinuxEdid(edid);
        EXPECT_NE(problem.find(fault.found), std::string::npos)
            << fault.what << ": \"" << problem << '"';
        EXPECT_EQ(Decode(edid, _folder).text.find("EDID conformity: PASS"), std::string::npos)
            << fault.what;
    }
}

// A display whose EDID is not usable keeps the identity it reports, in an EDID 1.3 block whose
// descriptors mean what they say.
TEST_F(LinuxEdidTest, DisplayWithoutUsableEdidKeepsItsReportedIdentity) {
    model_fixtures::LoadedDisplay display("crt-without-edid");
    ASSERT_NE(display._config, nullptr);
    ASSERT_FALSE(display->hasUsableEdid());
    TakeTimings(*display, 7);
    for (std::int32_t restrict = 0; restrict < kVtrRestrictCount; ++restrict) {
        const LinuxEdid edid = buildLinuxEdid(*display, restrict);
        ASSERT_FALSE(edid.bytes.empty());
        EXPECT_EQ((edid.bytes[8] << 8) | edid.bytes[9], display->_vendorId);
        EXPECT_EQ(edid.bytes[10] | (edid.bytes[11] << 8), display->_productId);
        EXPECT_EQ(edid.bytes[18], 1);
        EXPECT_EQ(edid.bytes[19], 3);
        const Decoded ours = Decode(edid.bytes, _folder);
        EXPECT_EQ(NewFailures(ours.failures, {}), std::vector<std::string>{}) << ours.text;
        EXPECT_EQ(checkLinuxEdid(edid.bytes), "");
        EXPECT_EQ(ours.dtds, Expected(*display));
        EXPECT_TRUE(ours.otherModes.empty()) << ours.otherModes.front();
    }
}

// A display whose own CTA block is broken (a data block's length runs past its data area, which
// makes edid-decode abort on it): what we keep of it still makes an EDID that decodes.
TEST_F(LinuxEdidTest, BrokenOwnExtensionStillGivesAnEdidThatDecodes) {
    const std::vector<std::uint8_t> own = ReadCorpus("rpi-issue3218-bad-cta-length.bin");
    const std::unique_ptr<Vantorix> config = Load("broken", own);
    ASSERT_NE(config, nullptr);
    TakeTimings(*config, 7);
    ASSERT_EQ(takenTimings(*config).size(), 7U);
    for (std::int32_t restrict = 0; restrict < kVtrRestrictCount; ++restrict) {
        const LinuxEdid edid = buildLinuxEdid(*config, restrict);
        ASSERT_FALSE(edid.bytes.empty());
        const Decoded ours = Decode(edid.bytes, _folder);
        EXPECT_NE(ours.text.find("EDID conformity"), std::string::npos) << ours.text;
        EXPECT_EQ(ours.dtds, Expected(*config));
    }
}

struct Limit {
    ZylEdidTimingLine h;
    ZylEdidTimingLine v;
    std::uint32_t clockHz;
    const char* reason; // a part of the reason named
    bool interlaced;
};

TEST_F(LinuxEdidTest, TimingsADescriptorCannotHoldAreLeftOutAndNamed) {
    const std::vector<std::uint8_t> own = ReadCorpus("sony-cpd-g220-crt.bin");
    const std::unique_ptr<Vantorix> config = Load("crt", own);
    ASSERT_NE(config, nullptr);
    constexpr std::array<Limit, 5> kLimits = {{
        {{4096, 48, 32, 80}, {2160, 3, 5, 54}, 700'000'000, "over the 655.20 MHz", false},
        {{320, 8, 32, 40}, {200, 1, 3, 20}, 5'000'000, "under the 10 MHz", false},
        {{4600, 48, 32, 80}, {600, 3, 5, 20}, 200'000'000, "active part", false},
        {{1920, 1100, 44, 148}, {1080, 4, 5, 36}, 200'000'000, "porch or sync", false},
        {{1920, 88, 44, 148}, {1080, 4, 1, 40}, 74'250'000, "vertical sync", true},
    }};
    TakeTimings(*config, 1);
    // A range that takes every one of them, so that only the descriptor's limits remain.
    config->_range._hMin = 0.0F;
    config->_range._vMin = 0.0F;
    config->_range._hMax = 1e9F;
    config->_range._vMax = 1e4F;
    config->_range._pMaxIgnore = 1;
    for (const Limit& limit : kLimits) {
        auto entry =
            std::make_unique<DisplayResolution>(config->_range, limit.h._active, limit.v._active);
        entry->setType(VtrFreqTypeTIMING);
        entry->_desc._h = limit.h;
        entry->_desc._v = limit.v;
        entry->_desc._pClock = limit.clockHz;
        if (limit.interlaced) {
            entry->_desc._extra._timingFlags |= ZylEdidDescExtra::kFlagInterlaced;
        }
        entry->_desc._valid = true;
        config->addResolution(std::move(entry));
    }
    ASSERT_EQ(takenTimings(*config).size(), kLimits.size() + 1);
    const LinuxEdid edid = buildLinuxEdid(*config, VtrRestrictClip);
    ASSERT_EQ(edid.leftOut.size(), kLimits.size());
    for (const Limit& limit : kLimits) {
        const std::string size =
            std::to_string(limit.h._active) + "x" + std::to_string(limit.v._active) + " ";
        EXPECT_TRUE(std::any_of(edid.leftOut.begin(), edid.leftOut.end(),
                                [&](const std::string& s) {
                                    return s.find(size) == 0 &&
                                           s.find(limit.reason) != std::string::npos;
                                }))
            << size;
    }
    EXPECT_EQ(edid.carried.front().size(), 1U);
}

TEST_F(LinuxEdidTest, TimingsBeyondSixteenBlocksAreLeftOutAndNamed) {
    const std::vector<std::uint8_t> own = ReadCorpus("sony-cpd-g220-crt.bin");
    const std::unique_ptr<Vantorix> config = Load("crt", own);
    ASSERT_NE(config, nullptr);
    TakeTimings(*config, 120);
    ASSERT_EQ(takenTimings(*config).size(), 120U);
    const LinuxEdid edid = buildLinuxEdid(*config, VtrRestrictClip);
    EXPECT_EQ(edid.bytes.size(), LinuxEdid::kMaxBlocks * ZylEdid::kBlockSize);
    std::size_t carried = 0;
    for (const auto& block : edid.carried) {
        carried += block.size();
    }
    ASSERT_EQ(carried + edid.leftOut.size(), 120U);
    for (const std::string& reason : edid.leftOut) {
        EXPECT_NE(reason.find("16 blocks"), std::string::npos) << reason;
    }
    EXPECT_EQ(NewFailures(Decode(edid.bytes, _folder).failures, {}), std::vector<std::string>{});
}

// Random lists on every display: sizes, refresh rates, interlace, disabled entries and the
// restriction chosen at random; every result parses and adds no conformance failure.
TEST_F(LinuxEdidTest, RandomConfigurationsParseAndCheck) {
    std::mt19937 random(20261212);
    for (const Display& display : kDisplays) {
        const std::vector<std::uint8_t> own = ReadCorpus(display.file);
        const Decoded original = Decode(own, _folder);
        const std::unique_ptr<Vantorix> config = Load(display.file, own);
        ASSERT_NE(config, nullptr);
        for (int round = 0; round < 12; ++round) {
            config->clearResolutions();
            const int count = std::uniform_int_distribution<int>(1, 60)(random);
            for (int i = 0; i < count; ++i) {
                auto entry = std::make_unique<DisplayResolution>(
                    config->_range, std::uniform_int_distribution<std::uint32_t>(320, 2600)(random),
                    std::uniform_int_distribution<std::uint32_t>(200, 1700)(random));
                entry->setType(VtrFreqTypeMANUAL);
                entry->setFreqV(std::uniform_real_distribution<float>(40.0F, 120.0F)(random));
                entry->setInterlaced(random() % 8 == 0);
                entry->recompute(true);
                entry->setDisabled(random() % 6 == 0);
                config->addResolution(std::move(entry));
            }
            const auto restrict = static_cast<std::int32_t>(random() % kVtrRestrictCount);
            SCOPED_TRACE(std::string(display.what) + ", round " + std::to_string(round));
            const LinuxEdid edid = buildLinuxEdid(*config, restrict);
            if (takenTimings(*config).empty()) {
                EXPECT_TRUE(edid.bytes.empty());
                continue;
            }
            ASSERT_FALSE(edid.bytes.empty());
            const Decoded ours = Decode(edid.bytes, _folder);
            EXPECT_EQ(NewFailures(ours.failures, original.failures), std::vector<std::string>{})
                << ours.text;
            EXPECT_EQ(checkLinuxEdid(edid.bytes), "");
            std::size_t carried = 0;
            for (const auto& block : edid.carried) {
                carried += block.size();
            }
            EXPECT_EQ(ours.dtds.size(), carried);
            EXPECT_EQ(carried + edid.leftOut.size(), takenTimings(*config).size());
        }
    }
}

} // namespace
