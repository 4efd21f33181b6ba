// Resource paths: where a named resource lives beside the executable, and whether it is usable.
// The test bundle's Resources folder (tests/Zyl/fixtures/strings/Resources) is copied beside
// ZylTests at build time.
#include "ZylResourcePath.h"
#include "ZylCFBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class ZylResourcePathTest : public testing::Test {
protected:
    // The bundle's Resources folder is looked up beside the test executable, and the ASSERT ends
    // the test if it is missing. The buffer is filled with '#' and terminated, so Unchanged can
    // spot any write.
    void SetUp() override {
        _resources = ZylCFBundle::Main().ResourcesDirectory();
        ASSERT_FALSE(_resources.empty())
            << "the test bundle is missing beside the test executable; tests/Zyl/PlistTests.cmake "
               "copies it there";
        _buffer.fill('#');
        _buffer.back() = '\0';
    }

    // True when no byte before the final NUL was touched, meaning the call left the buffer alone.
    [[nodiscard]] bool Unchanged() const {
        return std::all_of(_buffer.begin(), _buffer.end() - 1, [](char c) { return c == '#'; });
    }

    std::string _resources;
    // Exactly ZylPathMax bytes, the size the function writes into.
    std::array<char, ZylPathMax> _buffer{};
};

} // namespace

// The return value tells whether the file grants the mode; for example, sample.txt is readable but
// not executable. The full path is written even for a missing resource.
TEST_F(ZylResourcePathTest, AnswersWhetherTheFileGrantsTheAccessMode) {
    struct Case {
        const char* name;
        int mode;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"sample.txt", R_OK, true},      {"sample.txt", X_OK, false},
        {"tool.sh", X_OK, true},         {"en.lproj/Localizable.strings", R_OK, true},
        {"NoSuchResource", R_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZylResourcePath(c.name, _buffer.data(), c.mode), c.granted);
        // The path is written whether or not the file is there.
        EXPECT_EQ(std::string(_buffer.data()), _resources + "/" + c.name);
        EXPECT_EQ(ZylResourcePathString(c.name), _resources + "/" + c.name);
    }
}

// Each name is rejected before anything is written: empty, absolute, or holding a ".." component.
// That includes "a/..", which only leads back to the folder itself.
TEST_F(ZylResourcePathTest, NamesThatLeadOutOfTheResourcesFolderGiveNoPath) {
    for (const char* name :
         {"", "/etc/passwd", "..", "../Resources/sample.txt", "a/../../x", "a/.."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ZylResourcePath(name, _buffer.data(), R_OK));
        EXPECT_TRUE(Unchanged());
        EXPECT_EQ(ZylResourcePathString(name), "");
    }
    EXPECT_FALSE(ZylResourcePath(ZylCFString(), _buffer.data(), R_OK));
    // A name that is not valid UTF-8 is rejected the same way as a null string.
    EXPECT_FALSE(ZylResourcePath("\xFF", _buffer.data(), R_OK));
    EXPECT_TRUE(Unchanged());
    // Dots that are not a ".." component stay inside.
    EXPECT_EQ(ZylResourcePathString("a..b"), _resources + "/a..b");
}

// Worked: with a Resources path of N characters, prefix is N+1 and fits holds ZylPathMax-2-N
// characters. The path is then ZylPathMax-1 long, and its NUL fills the buffer exactly; it is
// written even though the file is missing, hence false. One more character no longer fits, and
// nothing is written.
TEST_F(ZylResourcePathTest, APathMustFitTheBufferWithItsNul) {
    const std::size_t prefix = _resources.size() + 1; // the folder and its slash
    ASSERT_LT(prefix, ZylPathMax - 1);
    const std::string fits(ZylPathMax - 1 - prefix, 'x');
    EXPECT_FALSE(ZylResourcePath(fits.c_str(), _buffer.data(), R_OK));
    EXPECT_EQ(std::string(_buffer.data()), _resources + "/" + fits);
    EXPECT_EQ(std::string(_buffer.data()).size(), ZylPathMax - 1);

    // Refilling lets the second call's untouched buffer be told apart from the first call's path.
    _buffer.fill('#');
    _buffer.back() = '\0';
    const std::string tooLong(ZylPathMax - prefix, 'x');
    EXPECT_FALSE(ZylResourcePath(tooLong.c_str(), _buffer.data(), R_OK));
    EXPECT_TRUE(Unchanged());
}
