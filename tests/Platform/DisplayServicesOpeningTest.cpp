// Opening the display services at start: a chosen display set, the attached displays, and the
// sample set standing in when no display is connected.
#include "DisplayServicesOpening.h"
#include "FakeSysfs.h"
#include "LinuxDisplayServices.h"
#include "ScratchDirectory.h"
#include "StoredDisplayServices.h"
#include "ZylCFBundle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string SamplePath() {
    return ZylCFBundle::Main().ResourcesDirectory() + "/Displays/sample.plist";
}

// Which result OpenDisplayServices should give: a stored set, the Linux provider for attached
// displays, the sample set standing in, or no services with an error.
enum class Served { Stored, Attached, SampleInstead, Nothing };

// The sysfs trees the cases run on.
enum class Tree {
    OneConnected,  // a card with a connected display and a disconnected one
    NoneConnected, // a card whose only connector has nothing attached
    NoDrm,         // a folder without class/drm, as in a container
};

struct OpeningCase {
    const char* name;
    std::optional<std::string_view> option;
    const char* displaysEnvironment;
    Tree tree;
    Served served;
    // Online displays expected: the sample set lists 4, and the OneConnected tree 1.
    std::size_t displays;
};

class DisplayServicesOpeningTest : public testing::TestWithParam<OpeningCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(ZylCFBundle::Main().ResourcesDirectory().empty())
            << "no Resources folder beside the test executable";
        // The fake sysfs lies below the scratch folder, and its root is passed to
        // OpenDisplayServices, so no case depends on the machine's real displays.
        FakeSysfs sysfs(_scratch.Path() / "sys");
        std::filesystem::create_directories(sysfs.Root());
        switch (GetParam().tree) {
        case Tree::OneConnected:
            sysfs.AddCard(0, "i915", std::nullopt);
            // Only eDP-1 is connected; it is the one display of the Attached cases.
            sysfs.AddConnector(0, "eDP-1", "connected", "", 40);
            sysfs.AddConnector(0, "DP-1", "disconnected", "", 41);
            break;
        case Tree::NoneConnected:
            sysfs.AddCard(0, "i915", std::nullopt);
            sysfs.AddConnector(0, "DP-1", "disconnected", "", 41);
            break;
        case Tree::NoDrm:
            break;
        }
        // NoDrm still creates the root, so the folder exists without class/drm.
        _sysfs = sysfs.Root().string();
    }

    ScratchDirectory _scratch;
    std::string _sysfs;
};

TEST_P(DisplayServicesOpeningTest, ServesTheChosenSetOrTheAttachedDisplaysOrTheSampleInstead) {
    const OpeningCase& c = GetParam();
    const OpenedDisplayServices opened = OpenDisplayServices(
        c.option, c.displaysEnvironment, _sysfs.c_str(), (_scratch.Path() / "overrides").string());
    // An unreadable chosen set gives no services and no fallback, and the error names the file.
    if (c.served == Served::Nothing) {
        EXPECT_EQ(opened._services, nullptr);
        EXPECT_NE(opened._error.find("/nonexistent.plist"), std::string::npos) << opened._error;
        return;
    }
    ASSERT_NE(opened._services, nullptr) << opened._error;
    EXPECT_EQ(opened._error, "");
    EXPECT_EQ(opened._services->OnlineDisplayList(DisplayServices::kMaxDisplays).size(),
              c.displays);
    // The dynamic type separates the attached-display provider from stored sets, the sample
    // standing in included.
    const bool attached = dynamic_cast<LinuxDisplayServices*>(opened._services.get()) != nullptr;
    EXPECT_EQ(attached, c.served == Served::Attached);
    EXPECT_EQ(opened._sampleStandsIn, c.served == Served::SampleInstead);
    switch (c.served) {
    case Served::Stored:
        EXPECT_EQ(opened._displaySet, SamplePath());
        EXPECT_EQ(opened._note, "");
        break;
    case Served::Attached:
        EXPECT_EQ(opened._displaySet, "");
        EXPECT_EQ(opened._note, ""); // no card to open when sysfs is given
        break;
    case Served::SampleInstead:
        EXPECT_EQ(opened._displaySet, SamplePath());
        EXPECT_NE(opened._note.find("no connected display"), std::string::npos) << opened._note;
        EXPECT_NE(opened._note.find("sample"), std::string::npos) << opened._note;
        EXPECT_EQ(opened._note.find('\n'), std::string::npos); // one line
        break;
    case Served::Nothing:
        break;
    }
}

// Each case is named by its name field, which gtest requires to be unique and made of letters,
// digits and underscores. EmptyOptionMeansTheAttachedDisplays shows an empty option overriding
// "sample" in the environment.
INSTANTIATE_TEST_SUITE_P(
    Platform, DisplayServicesOpeningTest,
    testing::Values(OpeningCase{"OptionNamesTheSample", "sample", nullptr, Tree::OneConnected,
                                Served::Stored, 4},
                    OpeningCase{"EnvironmentNamesTheSample", std::nullopt, "sample",
                                Tree::OneConnected, Served::Stored, 4},
                    OpeningCase{"UnreadableSetIsAnError", "/nonexistent.plist", nullptr,
                                Tree::OneConnected, Served::Nothing, 0},
                    OpeningCase{"AttachedDisplays", std::nullopt, nullptr, Tree::OneConnected,
                                Served::Attached, 1},
                    OpeningCase{"EmptyOptionMeansTheAttachedDisplays", "", "sample",
                                Tree::OneConnected, Served::Attached, 1},
                    OpeningCase{"NoneConnected", std::nullopt, nullptr, Tree::NoneConnected,
                                Served::SampleInstead, 4},
                    OpeningCase{"NoDrmAtAll", std::nullopt, nullptr, Tree::NoDrm,
                                Served::SampleInstead, 4}),
    [](const testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

} // namespace
