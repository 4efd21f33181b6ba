// The choice of the display services from --displays and VANTORIX_DISPLAYS.
#include "DisplayServicesChoice.h"
#include "ZylCFBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// This is a marker, not a path: cases holding it expect the sample set's real path from
// SamplePath.
const std::string kSample = "{sample}";

// The sample set's path where the tests find it: in the Resources folder beside the executable.
std::string SamplePath() {
    return ZylCFBundle::Main().ResourcesDirectory() + "/Displays/sample.plist";
}

struct ChoiceCase {
    const char* name;
    // nullopt means no --displays was given. An empty option counts as given and chooses no set
    // even when the environment names one.
    std::optional<std::string_view> option;
    // nullptr means the variable is unset; "" acts the same.
    const char* environment;
    // The display-set file; kSample for the sample set, none for the Linux provider.
    std::optional<std::string> chosen;
};

} // namespace

// "sample" matches only exactly, so "./sample" and "Sample" are taken as file paths.
TEST(DisplayServicesChoiceTest, TheOptionWinsOverTheEnvironmentAndSampleNamesTheSampleSet) {
    ASSERT_FALSE(ZylCFBundle::Main().ResourcesDirectory().empty())
        << "no Resources folder beside the test executable";
    const std::vector<ChoiceCase> cases = {
        {"neither", std::nullopt, nullptr, std::nullopt},
        {"empty environment", std::nullopt, "", std::nullopt},
        {"environment path", std::nullopt, "/srv/sets/desk.plist", "/srv/sets/desk.plist"},
        {"environment sample", std::nullopt, "sample", kSample},
        {"option path", "desk.plist", nullptr, "desk.plist"},
        {"option sample", "sample", nullptr, kSample},
        {"option over environment", "/a.plist", "/b.plist", "/a.plist"},
        {"option sample over environment", "sample", "/b.plist", kSample},
        {"empty option over environment", "", "/b.plist", std::nullopt},
        {"a file called sample", "./sample", nullptr, "./sample"},
        {"sample is case-sensitive", "Sample", nullptr, "Sample"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> expected =
            c.chosen == kSample ? std::optional(SamplePath()) : c.chosen;
        EXPECT_EQ(ChooseDisplaySet(c.option, c.environment), expected);
    }
}

TEST(DisplayServicesChoiceTest, ReadsTheEnvironmentVariableWhenNoOptionWasGiven) {
    // The value is copied because setenv may invalidate the pointer getenv returned; this lets the
    // environment be put back for later tests.
    const char* saved = std::getenv(kDisplaysEnvironmentVariable);
    const std::optional<std::string> restore =
        saved ? std::optional<std::string>(saved) : std::nullopt;

    ASSERT_EQ(setenv(kDisplaysEnvironmentVariable, "/srv/sets/desk.plist", 1), 0);
    EXPECT_EQ(ChooseDisplaySet(std::nullopt), "/srv/sets/desk.plist");
    EXPECT_EQ(ChooseDisplaySet("sample"), SamplePath());
    ASSERT_EQ(unsetenv(kDisplaysEnvironmentVariable), 0);
    EXPECT_EQ(ChooseDisplaySet(std::nullopt), std::nullopt);

    // The variable is restored only if it existed; otherwise it stays unset, as unsetenv left it.
    if (restore) {
        setenv(kDisplaysEnvironmentVariable, restore->c_str(), 1);
    }
}
