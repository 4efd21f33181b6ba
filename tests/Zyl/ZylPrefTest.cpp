// Preferences: typed reads with their defaults and kind rules, copies in and out, the file of a
// domain under XDG_CONFIG_HOME, and synchronisation that neither loses nor corrupts data.
#include "ZylPref.h"
#include "ZylBundle.h"
#include "ZylCFArray.h"
#include "ZylCFBoolean.h"
#include "ZylCFBundle.h"
#include "ZylCFData.h"
#include "ZylCFDictionary.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A missing file gives an empty string, because the failed stream's
// iterator already equals the end iterator.
std::string FileContents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is flushed and closed at the end of this statement, so the text is complete
// on disk before the code under test reads it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Sets an environment variable for the lifetime of the object, restoring the earlier value.
class ScopedEnvironment {
public:
    // The earlier value is copied into a string before Apply runs, because setenv may invalidate
    // the pointer getenv returned. A variable that was unset leaves _old empty.
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        Apply(value);
    }
    // Puts back the saved text, or unsets the variable when it had none at construction.
    ~ScopedEnvironment() { Apply(_old ? _old->c_str() : nullptr); }
    // Copying is deleted so that two objects never both restore the same variable.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // A null value unsets the variable; any other value replaces it, since the overwrite flag is
    // 1.
    void Apply(const char* value) const {
        if (value) {
            setenv(_name, value, 1);
        } else {
            unsetenv(_name);
        }
    }
    // The object does not own the name, so the name must outlive it. Every caller here passes a
    // string literal.
    const char* _name;
    std::optional<std::string> _old;
};

// Every test gets its own configuration folder, so its domains start out unread and empty.
class ZylPrefTest : public testing::Test {
protected:
    // The root is named after the running test, so tests never share files. Removing it first
    // discards anything an aborted earlier run left behind. The config folder itself is not
    // created here, because one test checks that synchronising creates it.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _root = fs::path(testing::TempDir()) / (std::string("ZylPref.") + info->name());
        fs::remove_all(_root);
        _config = _root / "config";
        // setenv copies the value, so the path's buffer only has to live for this call.
        _environment.emplace("XDG_CONFIG_HOME", _config.c_str());
    }
    void TearDown() override {
        // The variable is restored before the files go, which leaves the environment as it was
        // before SetUp.
        _environment.reset();
        fs::remove_all(_root);
    }

    // The domain's file as the tests expect it: the domain name plus ".plist", directly in the
    // config folder. For example, "d" maps to "<config>/d.plist", as in the path test below.
    [[nodiscard]] fs::path File() const { return _config / (std::string(kDomain) + ".plist"); }
    // Parses the file as it stands, apart from whatever the preferences hold in memory. The tests
    // use it to check what synchronising wrote.
    [[nodiscard]] ZylCFDictionary OnDisk() const {
        return ZylCFDictionary::FromXml(ZylCFData::ReadFile(File().string()));
    }

    static constexpr const char* kDomain = kVtrBundleIdentifier;
    fs::path _root;
    fs::path _config;
    // Optional, so it can be built in SetUp once _config is known and reset in TearDown.
    std::optional<ScopedEnvironment> _environment;
};

} // namespace

// Reads of every kind fall back to the given default, and reading alone never creates the file.
TEST_F(ZylPrefTest, ReadsBeforeAnyWriteGiveTheDefaults) {
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 1024), 1024);
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrTestScreenType", 0), 0);
    EXPECT_FALSE(ZylPrefGetBool(kDomain, "VtrDisableAutoConfig", false));
    EXPECT_TRUE(ZylPrefGetBool(kDomain, "VtrIgnoreBandwidth", true));
    EXPECT_EQ(ZylPrefGetDouble(kDomain, "VtrSomeDouble", 1.5), 1.5);
    EXPECT_EQ(ZylPrefGetString(kDomain, "VtrSomeText", "fallback"), "fallback");
    EXPECT_TRUE(ZylPrefCopy(kDomain, "disclaimed").IsEmpty());
    EXPECT_FALSE(fs::exists(File()));
}

// Each setter's value comes back unchanged through the getter of the same kind, including a
// negative int, a fraction and a non-ASCII UTF-8 string.
TEST_F(ZylPrefTest, EachTypedSetterIsReadBackByItsGetter) {
    ZylPrefSetBool(kDomain, "disclaimed", true);
    ZylPrefSetInt(kDomain, "VtrResAddX", -1280);
    ZylPrefSetDouble(kDomain, "VtrRatio", 0.75);
    ZylPrefSetString(kDomain, "VtrName", "Grüße ☺");
    EXPECT_TRUE(ZylPrefGetBool(kDomain, "disclaimed", false));
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 1024), -1280);
    EXPECT_EQ(ZylPrefGetDouble(kDomain, "VtrRatio", 0.0), 0.75);
    EXPECT_EQ(ZylPrefGetString(kDomain, "VtrName", ""), "Grüße ☺");
}

// Each stored value is read through all four getters. A getter returns its default unless the
// stored kind fits it.
TEST_F(ZylPrefTest, AStoredValueOfAnotherKindGivesTheDefault) {
    struct Case {
        const char* name;
        ZylCFRef stored;
        bool asBool;
        std::int32_t asInt;
        double asDouble;
        std::string asString;
    };
    // Defaults: bool false... read with default true, int 77, double 7.5, string "dflt".
    const std::vector<Case> cases = {
        {"number 1 is no boolean", ZylCFNumber(1), true, 1, 1.0, "dflt"},
        {"2.7 reads as int 2", ZylCFNumber(2.7), true, 2, 2.7, "dflt"},
        {"-2.7 reads as int -2", ZylCFNumber(-2.7), true, -2, -2.7, "dflt"},
        {"integer beyond 32 bits keeps its low bits", ZylCFNumber(std::int64_t{0x100000003}), true,
         3, 4294967299.0, "dflt"},
        {"boolean false is no number", ZylCFBoolean::False(), false, 77, 7.5, "dflt"},
        {"string \"5\" is no number", ZylCFString("5"), true, 77, 7.5, "5"},
        {"data is none of them", ZylCFData("x"), true, 77, 7.5, "dflt"},
        {"dictionary is none of them", ZylCFDictionary::Create(), true, 77, 7.5, "dflt"},
    };
    // Every case overwrites the same key, so each read sees only that case's value. Traced from
    // the table: 2.7 reads as int 2 and -2.7 as -2, so the fraction is cut toward zero.
    // 0x100000003 is 4294967299; its low 32 bits give 3, while the double keeps the full value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZylPrefSet(kDomain, "VtrValue", c.stored);
        // Passing true as the default shows which reads fall back. Only the stored boolean false
        // shows through here; every other case yields the default.
        EXPECT_EQ(ZylPrefGetBool(kDomain, "VtrValue", true), c.asBool);
        EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrValue", 77), c.asInt);
        EXPECT_EQ(ZylPrefGetDouble(kDomain, "VtrValue", 7.5), c.asDouble);
        // Only the stored string comes back from the string getter; numbers are not turned into
        // text.
        EXPECT_EQ(ZylPrefGetString(kDomain, "VtrValue", "dflt"), c.asString);
    }
}

// An empty ZylCFRef deletes the key, first from memory and, after synchronising, from the file.
TEST_F(ZylPrefTest, SettingAnEmptyValueRemovesTheKey) {
    ZylPrefSetInt(kDomain, "VtrResAddX", 800);
    ZylPrefSet(kDomain, "VtrResAddX", ZylCFRef());
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 1024), 1024);
    ASSERT_TRUE(ZylPrefSynchronize(kDomain));
    EXPECT_FALSE(OnDisk().Contains("VtrResAddX"));
}

// Storing keeps its own copy, and ZylPrefCopy hands out another. Changes made to either side after
// the call therefore leave the stored "size" at 1.
TEST_F(ZylPrefTest, ContainersGoInAndComeOutAsCopies) {
    ZylCFDictionary mine = ZylCFDictionary::Create();
    mine.Set("size", ZylCFNumber(1));
    ZylPrefSet(kDomain, "VtrWindow", mine);
    mine.Set("size", ZylCFNumber(2)); // after storing: not seen by the preferences

    ZylCFDictionary copy = ZylPrefCopy(kDomain, "VtrWindow");
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_EQ(ZylCFNumber(copy.Get("size")).GetInt(), 1);
    copy.Set("size", ZylCFNumber(3)); // on the copy: not seen either
    EXPECT_EQ(ZylCFNumber(ZylCFDictionary(ZylPrefCopy(kDomain, "VtrWindow")).Get("size")).GetInt(),
              1);
}

// A string that is not valid UTF-8 is refused, and the earlier "kept" stays. An object that cannot
// go into a property list, here the bundle, is not stored at all.
TEST_F(ZylPrefTest, ValuesThatCannotBeSavedAreNotStored) {
    ZylPrefSetString(kDomain, "VtrName", "kept");
    ZylPrefSetString(kDomain, "VtrName", "\xC3(");
    EXPECT_EQ(ZylPrefGetString(kDomain, "VtrName", ""), "kept");

    ZylPrefSet(kDomain, "VtrBundle", ZylCFBundle::Main());
    EXPECT_TRUE(ZylPrefCopy(kDomain, "VtrBundle").IsEmpty());
    // Synchronising still succeeds, so a refused value does not stop the rest of the domain from
    // being written.
    EXPECT_TRUE(ZylPrefSynchronize(kDomain));
}

// Synchronising creates the missing config folder with owner-only permissions and writes every set
// key into an XML property list.
TEST_F(ZylPrefTest, SynchronizeWritesAnXmlFileInAFolderItCreates) {
    ZylPrefSetBool(kDomain, "VtrIgnoreBandwidth", true);
    ZylPrefSetInt(kDomain, "VtrResAddX", 1600);
    ZylPrefSetInt(kDomain, "VtrResAddY", 1200);
    ASSERT_FALSE(fs::exists(_config));
    ASSERT_TRUE(ZylPrefSynchronize(kDomain));

    EXPECT_EQ(fs::status(_config).permissions(), fs::perms::owner_all);
    const ZylCFDictionary disk = OnDisk();
    EXPECT_TRUE(ZylCFBoolean::GetBool(disk.Get("VtrIgnoreBandwidth")));
    EXPECT_EQ(ZylCFNumber(disk.Get("VtrResAddX")).GetInt(), 1600);
    EXPECT_EQ(ZylCFNumber(disk.Get("VtrResAddY")).GetInt(), 1200);
    // The version header shows the file is written as XML text.
    EXPECT_NE(FileContents(File()).find("<plist version=\"1.0\">"), std::string::npos);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(_config), fs::directory_iterator()), 1);
}

// A file that exists before the domain is first used is loaded by that first get.
TEST_F(ZylPrefTest, AnExistingFileIsReadOnFirstUse) {
    fs::create_directories(_config);
    WriteText(File(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>VtrTestScreenType</key><integer>5</integer>"
                      "<key>disclaimed</key><true/></dict></plist>\n");
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrTestScreenType", 0), 5);
    EXPECT_TRUE(ZylPrefGetBool(kDomain, "disclaimed", false));
}

// A file that does not parse reads as empty. The next synchronise replaces it with the in-memory
// state alone, so Count is 1 and the corrupt file's "disclaimed" is not recovered.
TEST_F(ZylPrefTest, ACorruptFileReadsAsEmptyAndStaysUntilTheNextSynchronize) {
    fs::create_directories(_config);
    const std::string corrupt = "<plist><dict><key>disclaimed</key><true/>";
    WriteText(File(), corrupt);
    EXPECT_FALSE(ZylPrefGetBool(kDomain, "disclaimed", false));
    ZylPrefSetInt(kDomain, "VtrResAddX", 640);
    // Setting changes memory only; at this point the file still holds its corrupt bytes.
    EXPECT_EQ(FileContents(File()), corrupt);

    ASSERT_TRUE(ZylPrefSynchronize(kDomain));
    const ZylCFDictionary disk = OnDisk();
    ASSERT_FALSE(disk.IsEmpty());
    EXPECT_EQ(disk.Count(), 1U);
    EXPECT_EQ(ZylCFNumber(disk.Get("VtrResAddX")).GetInt(), 640);
}

// Only a dictionary at the root counts; an array root behaves like an empty domain.
TEST_F(ZylPrefTest, AFileWhoseRootIsNoDictionaryReadsAsEmpty) {
    fs::create_directories(_config);
    WriteText(File(), "<plist version=\"1.0\"><array><integer>1</integer></array></plist>");
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 1024), 1024);
}

// Between two synchronisations the file is changed directly, as another process would. Trace: we
// last wrote VtrResAddX=1, the file now holds 2 plus a new VtrTestScreenType=9, and our only
// pending change is disclaimed. The merge keeps the file's 2 and 9 and adds disclaimed.
TEST_F(ZylPrefTest, SynchronizeKeepsKeysThatAnotherProcessWroteMeanwhile) {
    ZylPrefSetInt(kDomain, "VtrResAddX", 1);
    ASSERT_TRUE(ZylPrefSynchronize(kDomain));

    // Another instance changes one key and adds another behind our back.
    ZylCFDictionary other = OnDisk();
    other.Set("VtrResAddX", ZylCFNumber(2));
    other.Set("VtrTestScreenType", ZylCFNumber(9));
    ASSERT_TRUE(other.ToXml().WriteFile(File().string()));

    ZylPrefSetBool(kDomain, "disclaimed", true);
    ASSERT_TRUE(ZylPrefSynchronize(kDomain));
    const ZylCFDictionary disk = OnDisk();
    EXPECT_EQ(ZylCFNumber(disk.Get("VtrResAddX")).GetInt(), 2);
    EXPECT_EQ(ZylCFNumber(disk.Get("VtrTestScreenType")).GetInt(), 9);
    EXPECT_TRUE(ZylCFBoolean::GetBool(disk.Get("disclaimed")));
    // After synchronising, reads see the merged state.
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrTestScreenType", 0), 9);
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 0), 2);
}

// With nothing pending, synchronising reloads the file so reads see 5, and it leaves the file's
// bytes as they were instead of rewriting them.
TEST_F(ZylPrefTest, SynchronizeWithoutChangesRereadsTheFile) {
    ZylPrefSetInt(kDomain, "VtrResAddX", 1);
    ASSERT_TRUE(ZylPrefSynchronize(kDomain));
    ZylCFDictionary other = ZylCFDictionary::Create();
    other.Set("VtrResAddX", ZylCFNumber(5));
    ASSERT_TRUE(other.ToXml().WriteFile(File().string()));
    const std::string written = FileContents(File());

    ASSERT_TRUE(ZylPrefSynchronize(kDomain));
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 0), 5);
    EXPECT_EQ(FileContents(File()), written);
}

// The inner ScopedEnvironment overrides the fixture's XDG_CONFIG_HOME and is destroyed first,
// before TearDown restores the outer value.
TEST_F(ZylPrefTest, AFailedSynchronizeReportsFalseAndKeepsTheChangesPending) {
    // The configuration folder cannot be made: a file stands where its parent should be.
    fs::create_directories(_root);
    WriteText(_root / "blocker", "");
    const ScopedEnvironment blocked("XDG_CONFIG_HOME", (_root / "blocker" / "config").c_str());
    ZylPrefSetInt(kDomain, "VtrResAddX", 321);
    // The config folder cannot be created because its parent "blocker" is a plain file, so
    // synchronising returns false. The set value stays readable from memory.
    EXPECT_FALSE(ZylPrefSynchronize(kDomain));
    EXPECT_EQ(ZylPrefGetInt(kDomain, "VtrResAddX", 0), 321);
}

// An absolute XDG_CONFIG_HOME is used as the folder. Unset, empty or relative values fall back to
// HOME plus ".config".
TEST_F(ZylPrefTest, TheFileLivesInTheXdgConfigFolder) {
    struct Case {
        const char* name;
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"absolute XDG_CONFIG_HOME", "/xdg/config", "/home/u", "/xdg/config/d.plist"},
        {"unset XDG_CONFIG_HOME", nullptr, "/home/u", "/home/u/.config/d.plist"},
        {"empty XDG_CONFIG_HOME", "", "/home/u", "/home/u/.config/d.plist"},
        {"relative XDG_CONFIG_HOME is ignored", "relative/config", "/home/u",
         "/home/u/.config/d.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null entry unsets the variable. Both objects restore their variables at the end of
        // each iteration, in reverse order.
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(ZylPrefFilePath("d"), c.expected);
    }
}

// Each domain is empty, a dot name, contains a slash, or holds an embedded NUL, which the
// length-10 constructor keeps. None can be a plain file name, so set is ignored, get returns the
// default and synchronising fails.
TEST_F(ZylPrefTest, ADomainThatIsNoPlainFileNameHasNoFile) {
    for (const std::string& domain :
         {std::string(""), std::string("."), std::string(".."), std::string("../escape"),
          std::string("a/b"), std::string("nul\0inside", 10)}) {
        SCOPED_TRACE(domain);
        EXPECT_EQ(ZylPrefFilePath(domain), "");
        ZylPrefSetInt(domain, "VtrResAddX", 1);
        EXPECT_EQ(ZylPrefGetInt(domain, "VtrResAddX", 1024), 1024);
        EXPECT_FALSE(ZylPrefSynchronize(domain));
    }
    // SetUp removed the test root and nothing recreated it, so no call wrote anything under it.
    EXPECT_FALSE(fs::exists(_root));
}
