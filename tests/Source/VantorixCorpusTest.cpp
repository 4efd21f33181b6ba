// Every real EDID block of the shared corpus as the only display of a display set: what a user of
// that display gets. Laptop panels list their native timing and have something to install, and
// interlaced television timings run at their broadcast rates.

#include "Vantorix.h"

#include "CorpusDisplaySet.h"
#include "DisplayResolution.h"
#include "DisplayTable.h"
#include "OverrideFile.h"
#include "StartupChecks.h"
#include "ZylCFString.h"
#include "fixtures/ModelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusBlock {
    std::string name;
    std::string kind; // the corpus index's kind column: "digital-laptop", "tv-interlaced", ...
    std::vector<std::uint8_t> bytes;
};

std::vector<CorpusBlock> Corpus() {
    std::vector<CorpusBlock> blocks;
    std::ifstream index(fs::path(VANTORIX_EDID_CORPUS_DIR) / "INDEX.tsv");
    std::string line;
    std::getline(index, line); // the column names
    while (std::getline(index, line)) {
        std::istringstream fields(line);
        CorpusBlock block;
        std::string repository;
        std::string path;
        std::getline(fields, block.name, '\t');
        std::getline(fields, repository, '\t');
        std::getline(fields, path, '\t');
        std::getline(fields, block.kind, '\t');
        std::ifstream bin(fs::path(VANTORIX_EDID_CORPUS_DIR) / block.name, std::ios::binary);
        block.bytes.assign(std::istreambuf_iterator<char>(bin), {});
        blocks.push_back(block);
    }
    return blocks;
}

class VantorixCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallAllowed());
        model_fixtures::SetModelPreferences(false, false);
        _folder = fs::temp_directory_path() /
                  ("vantorix-corpus-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    // The configuration of the block's display; null, with a failure, when it cannot be made.
    std::unique_ptr<Vantorix> Load(const CorpusBlock& block) {
        std::string error;
        _services =
            StoredDisplayServices::Open(WriteCorpusDisplaySet(block.name, block.bytes, _folder),
                                        model_fixtures::NoOverrides(), error);
        EXPECT_NE(_services, nullptr) << error;
        return _services ? model_fixtures::MakeConfiguration(*_services, 0) : nullptr;
    }

    fs::path _folder;
    std::unique_ptr<StoredDisplayServices> _services;
};

TEST_F(VantorixCorpusTest, LaptopPanelsListTheirNativeTimingAndHaveSomethingToInstall) {
    int panels = 0;
    for (const CorpusBlock& block : Corpus()) {
        if (block.kind.rfind("digital-laptop", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(block.name);
        ++panels;
        const std::unique_ptr<Vantorix> config = Load(block);
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(config->hasUsableEdid());
        EXPECT_EQ(DisplayTable::displayName(config.get()), block.name);
        const ZylEdidDesc& native = config->_edid._preferred;
        const DisplayResolution* entry = config->findNativeTiming();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->_width, native._h._active);
        EXPECT_EQ(entry->_height, native._v._active);
        EXPECT_EQ(entry->_desc._pClock, native._pClock);
        EXPECT_FALSE(entry->_invalid);
        EXPECT_FALSE(buildOverride(*config, config->_modeRestrict).IsEmpty());
    }
    EXPECT_EQ(panels, 13);
}

TEST_F(VantorixCorpusTest, InterlacedTelevisionTimingsRunAtTheirBroadcastRates) {
    // The interlaced detailed timings of the corpus, all of them 1080i: three at 60 and one at
    // 50 fields a second.
    std::map<float, int> rates;
    for (const CorpusBlock& block : Corpus()) {
        ZylEdid edid;
        if (block.bytes.size() < ZylEdid::kBlockSize || !edid.Parse(block.bytes)) {
            continue;
        }
        SCOPED_TRACE(block.name);
        for (const ZylEdidDesc& desc : ZylEdid::DetailedTimings(edid._edidSrc)) {
            if (desc.IsValid() && desc.IsInterlaced()) {
                EXPECT_EQ(desc._v.Total(), 1125U);
                ++rates[std::round(desc.FreqV() * 1000.0F) / 1000.0F];
            }
        }
        // Whatever the block's detailed timings are, formula timings and scaled sizes are
        // progressive.
        const std::unique_ptr<Vantorix> config = Load(block);
        ASSERT_NE(config, nullptr);
        for (std::size_t i = 0; i < config->resolutionCount(); ++i) {
            const DisplayResolution* entry = config->resolutionAt(i);
            if (entry->type() == VtrFreqTypeAUTO || entry->type() == VtrFreqTypeMANUAL ||
                entry->type() == VtrFreqTypeSCALED) {
                EXPECT_FALSE(entry->_desc.IsInterlaced()) << entry->_width << "x" << entry->_height;
            }
        }
    }
    EXPECT_EQ(rates, (std::map<float, int>{{50.0F, 1}, {60.0F, 3}}));
}

} // namespace
