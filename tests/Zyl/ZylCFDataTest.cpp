// Data values: construction, copying out, hexadecimal text, and whole-file reads and writes.
#include "ZylCFData.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the bytes from the view returned by Bytes into a vector, so results can be compared with
// EXPECT_EQ and printed on failure.
std::vector<std::uint8_t> BytesOf(const ZylCFData& data) {
    return {data.Bytes().begin(), data.Bytes().end()};
}

// Reads the whole file in binary mode. If the file cannot be opened, the stream fails at once and
// the result is an empty string.
std::string FileContents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder per test, removed afterwards.
class ZylCFDataFile : public testing::Test {
protected:
    // Names the folder after the running test and removes any leftover from an interrupted run
    // before creating it, so each test starts with an empty folder.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _dir = fs::path(testing::TempDir()) / (std::string("ZylCFData.") + info->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Lists the folder's entry names so tests can show that no temporary or stray file remains.
    // Directory order is unspecified, so a caller comparing several names sorts them first.
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path _dir;
};

} // namespace

// Each constructor copies its bytes. A C string loses its terminator, a std::string keeps embedded
// zero bytes, and a size gives that many zero bytes.
TEST(ZylCFData, ConstructorsCopyTheirBytes) {
    const std::array<std::uint8_t, 3> raw = {1, 0, 255};
    EXPECT_EQ(BytesOf(ZylCFData(raw.data(), raw.size())), std::vector<std::uint8_t>({1, 0, 255}));
    EXPECT_EQ(BytesOf(ZylCFData("ab")), std::vector<std::uint8_t>({'a', 'b'}));
    EXPECT_EQ(BytesOf(ZylCFData(std::string("a\0b", 3))), std::vector<std::uint8_t>({'a', 0, 'b'}));
    EXPECT_EQ(BytesOf(ZylCFData(std::size_t{4})), std::vector<std::uint8_t>(4, 0));
    // A length of zero still makes a value, unlike a null pointer or a string wrapper, which both
    // give empty data.
    EXPECT_FALSE(ZylCFData(std::size_t{0}).IsEmpty());
    EXPECT_EQ(ZylCFData(std::size_t{0}).Length(), 0U);
    EXPECT_TRUE(ZylCFData(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(ZylCFData(ZylCFString("ab")).IsEmpty());
}

// Each byte becomes two lowercase hex digits, so bytes 1 and 171 give 01 and ab. An empty wrapper
// gives an empty string rather than <null>.
TEST(ZylCFData, TextIsLowerCaseHexWithoutSeparators) {
    const std::array<std::uint8_t, 2> bytes = {1, 171};
    EXPECT_EQ(ZylCFData(bytes.data(), bytes.size()).Text(), "01ab");
    EXPECT_EQ(ZylCFData("\xFF\x10").Text(), "ff10");
    EXPECT_EQ(ZylCFData().Text(), "");
}

// With 3 bytes into 8, the last 5 buffer bytes become zero. With 10 bytes into 8, only the first 8
// are copied and nothing is written past the buffer.
TEST(ZylCFData, CopyOutCopiesWhatFitsAndZeroesTheRest) {
    struct Case {
        const char* name;
        ZylCFData data;
        std::vector<std::uint8_t> expected; // the whole 8-byte buffer afterwards
    };
    const std::vector<Case> cases = {
        {"3 bytes into 8", ZylCFData("abc"), {'a', 'b', 'c', 0, 0, 0, 0, 0}},
        {"10 bytes into 8", ZylCFData("0123456789"), {'0', '1', '2', '3', '4', '5', '6', '7'}},
        {"empty wrapper", ZylCFData(), std::vector<std::uint8_t>(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling with 0xEE first shows which bytes CopyOut wrote: all 8 must change, either to
        // data or to zero.
        std::vector<std::uint8_t> buffer(8, 0xEE);
        c.data.CopyOut(buffer.data(), buffer.size());
        EXPECT_EQ(buffer, c.expected);
    }
}

TEST_F(ZylCFDataFile, WriteThenReadGivesBackEveryByte) {
    // All 256 byte values are written, so any byte altered by a text-mode conversion would show up
    // in the comparison.
    std::vector<std::uint8_t> all(256);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    const fs::path path = _dir / "all.bin";
    ASSERT_TRUE(ZylCFData(all.data(), all.size()).WriteFile(path.string()));
    EXPECT_EQ(BytesOf(ZylCFData::ReadFile(path.string())), all);
    EXPECT_EQ(Entries(), std::vector<std::string>({"all.bin"})); // no temporary file left over
}

TEST_F(ZylCFDataFile, ReadFileOfAnEmptyFileIsDataOfLengthZero) {
    // Creates a file with no contents, so the read below must tell an empty file apart from a
    // failed read.
    std::ofstream(_dir / "empty").close();
    const ZylCFData data = ZylCFData::ReadFile((_dir / "empty").string());
    EXPECT_FALSE(data.IsEmpty());
    EXPECT_EQ(data.Length(), 0U);
}

// A missing file and a directory both fail to read and give an empty wrapper, unlike an empty
// file, which gives data of length zero.
TEST_F(ZylCFDataFile, ReadFileOfWhatCannotBeReadIsEmpty) {
    EXPECT_TRUE(ZylCFData::ReadFile((_dir / "missing").string()).IsEmpty());
    EXPECT_TRUE(ZylCFData::ReadFile(_dir.string()).IsEmpty());
}

// The longer first contents show that the second write truncates instead of overwriting in place.
// The mode is set between the writes to see whether WriteFile keeps it.
TEST_F(ZylCFDataFile, WriteFileReplacesContentsAndKeepsPermissions) {
    const fs::path path = _dir / "file";
    ASSERT_TRUE(ZylCFData("first, longer contents").WriteFile(path.string()));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(ZylCFData("second").WriteFile(path.string()));
    EXPECT_EQ(FileContents(path), "second");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Afterwards the link must still be a link and the target must hold the new bytes. The write
// therefore goes to the file the link points at, rather than replacing the link.
TEST_F(ZylCFDataFile, WriteFileWritesThroughASymbolicLink) {
    const fs::path target = _dir / "target";
    const fs::path link = _dir / "link";
    ASSERT_TRUE(ZylCFData("old").WriteFile(target.string()));
    fs::create_symlink(target, link);
    ASSERT_TRUE(ZylCFData("new").WriteFile(link.string()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FileContents(target), "new");
}

// An empty wrapper, a missing parent folder, a folder as target and an empty path all return
// false. The final listing shows that none of them left a partial or temporary file, and kept
// still has its old bytes.
TEST_F(ZylCFDataFile, FailedWritesReportFalseAndLeaveNoTrace) {
    const fs::path kept = _dir / "kept";
    ASSERT_TRUE(ZylCFData("contents").WriteFile(kept.string()));
    EXPECT_FALSE(ZylCFData().WriteFile(kept.string()));
    EXPECT_EQ(FileContents(kept), "contents");
    EXPECT_FALSE(ZylCFData("x").WriteFile((_dir / "no-such-folder" / "file").string()));
    fs::create_directory(_dir / "folder");
    EXPECT_FALSE(ZylCFData("x").WriteFile((_dir / "folder").string()));
    EXPECT_FALSE(ZylCFData("x").WriteFile(""));
    std::vector<std::string> entries = Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, std::vector<std::string>({"folder", "kept"}));
}
