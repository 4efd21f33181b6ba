// The display-set reader: what a set may leave out, and the message for every way a file can fail
// to be a display set.
#include "DisplaySet.h"
#include "ScratchDirectory.h"
#include "ZylCFArray.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// An XML declaration, the property-list DOCTYPE and the opening plist tag; callers add the root
// element and the closing tag.
constexpr std::string_view kHeader =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
    R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd"><plist version="1.0">)";

// A property list whose root dictionary holds body.
std::string Plist(std::string_view body) {
    // The body goes inside the root dictionary, so it must be alternating key and value elements.
    return std::string(kHeader) + "<dict>" + std::string(body) + "</dict></plist>";
}

// A set of the given display dictionaries.
std::string WithDisplays(std::string_view displays) {
    // Wraps displays in the root's "Displays" array, so each case only has to spell out the
    // display dictionaries.
    return Plist("<key>Displays</key><array>" + std::string(displays) + "</array>");
}

// A times of zero or less gives an empty string, which WithDisplays turns into an empty "Displays"
// array.
std::string Repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// Writes text to set.plist in the scratch directory and hands back the path, because the expected
// messages contain it.
std::optional<DisplaySet> ReadText(ScratchDirectory& scratch, std::string_view text,
                                   std::string& error, std::string& path) {
    path = scratch.Write("set.plist", text);
    return DisplaySet::Read(path, error);
}

// Returns whatever Get yields for the key, including nothing when the key is absent.
ZylCFRef At(const ZylCFDictionary& dictionary, const char* key) {
    return dictionary.Get(ZylCFString(key));
}

// One malformed file: name becomes the test name, text is written verbatim, and message is the
// exact expected error.
struct MalformedCase {
    const char* name;
    std::string text;
    // The message, with {} for the file's path.
    std::string message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

// Each MalformedCase becomes its own test, named by the generator at the end of the instantiation.
class MalformedDisplaySetTest : public testing::TestWithParam<MalformedCase> {};

// Replaces only the first {} with the path, so "\"{}\": no \"Displays\" array" read from
// /tmp/s/set.plist becomes "\"/tmp/s/set.plist\": no \"Displays\" array"; a message without {} is
// returned unchanged.
std::string WithPath(std::string message, const std::string& path) {
    const std::size_t at = message.find("{}");
    return at == std::string::npos ? message : message.replace(at, 2, path);
}

} // namespace

// The whole message is compared, so any change to wording, quoting or place naming in the reader
// must be matched here.
TEST_P(MalformedDisplaySetTest, IsRefusedWithAMessageThatNamesThePlace) {
    ScratchDirectory scratch;
    std::string error;
    std::string path;
    EXPECT_FALSE(ReadText(scratch, GetParam().text, error, path));
    EXPECT_EQ(error, WithPath(GetParam().message, path));
}

// Places count from 0 in messages, while a display without "DisplayID" takes its place plus one as
// its identifier; that is why DisplayID 2 at Displays[0] collides with the second, empty display.
// Case names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDisplaySetTest,
    testing::Values(
        MalformedCase{"EmptyFile", "",
                      R"("{}" is not an XML property list with a dictionary at its root)"},
        MalformedCase{"NotAPropertyList", "Displays: CRT, panel",
                      R"("{}" is not an XML property list with a dictionary at its root)"},
        MalformedCase{"ArrayAtTheRoot", std::string(kHeader) + "<array/></plist>",
                      R"("{}" is not an XML property list with a dictionary at its root)"},
        MalformedCase{"NoDisplays", Plist("<key>Registry</key><dict/>"),
                      R"("{}": no "Displays" array)"},
        MalformedCase{"DisplaysIsADictionary", Plist("<key>Displays</key><dict/>"),
                      R"("{}": no "Displays" array)"},
        MalformedCase{"ThirtyThreeDisplays", WithDisplays(Repeated("<dict/>", 33)),
                      R"("{}": "Displays" holds 33 displays; a display set holds at most 32)"},
        MalformedCase{"DisplayIsAString", WithDisplays("<dict/><string>CRT</string>"),
                      R"("{}": Displays[1]: not a dictionary)"},
        MalformedCase{"InfoIsAnArray", WithDisplays("<dict><key>Info</key><array/></dict>"),
                      R"("{}": Displays[0]: "Info" is not a dictionary)"},
        MalformedCase{"FramebufferIsAString",
                      WithDisplays("<dict><key>Framebuffer</key><string>fb0</string></dict>"),
                      R"("{}": Displays[0]: "Framebuffer" is not a dictionary)"},
        MalformedCase{"ModeIsANumber",
                      WithDisplays("<dict><key>Mode</key><integer>60</integer></dict>"),
                      R"("{}": Displays[0]: "Mode" is not a dictionary)"},
        MalformedCase{"WidthIsReal",
                      WithDisplays("<dict><key>Width</key><real>1024.5</real></dict>"),
                      R"("{}": Displays[0]: "Width" is not an integer from 0 to 4294967295)"},
        MalformedCase{"WidthIsAString",
                      WithDisplays("<dict><key>Width</key><string>1024</string></dict>"),
                      R"("{}": Displays[0]: "Width" is not an integer from 0 to 4294967295)"},
        MalformedCase{"HeightIsNegative",
                      WithDisplays("<dict><key>Height</key><integer>-768</integer></dict>"),
                      R"("{}": Displays[0]: "Height" is not an integer from 0 to 4294967295)"},
        MalformedCase{"DepthBeyond32Bits",
                      WithDisplays("<dict><key>Depth</key><integer>4294967296</integer></dict>"),
                      R"("{}": Displays[0]: "Depth" is not an integer from 0 to 4294967295)"},
        MalformedCase{"DisplayIdZero",
                      WithDisplays("<dict><key>DisplayID</key><integer>0</integer></dict>"),
                      R"("{}": Displays[0]: "DisplayID" is not an integer from 1 to 4294967295)"},
        MalformedCase{
            "DisplayIdTakenTwice",
            WithDisplays(Repeated("<dict><key>DisplayID</key><integer>5</integer></dict>", 2)),
            R"("{}": Displays[1]: display identifier 5 is taken by Displays[0])"},
        MalformedCase{"DisplayIdTakesTheNumberOfALaterPlace",
                      WithDisplays("<dict><key>DisplayID</key><integer>2</integer></dict><dict/>"),
                      R"("{}": Displays[1]: display identifier 2 is taken by Displays[0])"},
        MalformedCase{"BeamIsAnArray", WithDisplays("<dict><key>Beam</key><array/></dict>"),
                      R"("{}": Displays[0]: "Beam" is not a dictionary)"},
        MalformedCase{"BeamWithoutTotalLines",
                      WithDisplays("<dict><key>Beam</key><dict><key>Refresh</key><real>60</real>"
                                   "</dict></dict>"),
                      R"("{}": Displays[0]: "Beam": "TotalLines" is missing)"},
        MalformedCase{"BeamWithoutRefresh",
                      WithDisplays("<dict><key>Beam</key><dict><key>TotalLines</key>"
                                   "<integer>806</integer></dict></dict>"),
                      R"("{}": Displays[0]: "Beam": "Refresh" is missing)"},
        MalformedCase{"BeamRefreshIsAString",
                      WithDisplays("<dict><key>Beam</key><dict><key>TotalLines</key><integer>806"
                                   "</integer><key>Refresh</key><string>60 Hz</string></dict>"
                                   "</dict>"),
                      R"("{}": Displays[0]: "Beam": "Refresh" is not a number)"},
        MalformedCase{
            "BeamTotalLinesNegative",
            WithDisplays("<dict><key>Beam</key><dict><key>TotalLines</key><integer>-1"
                         "</integer><key>Refresh</key><real>60</real></dict></dict>"),
            R"("{}": Displays[0]: "Beam": "TotalLines" is not an integer from 0 to 4294967295)"},
        MalformedCase{"BeamMisspeltKey",
                      WithDisplays("<dict><key>Beam</key><dict><key>Lines</key><integer>806"
                                   "</integer></dict></dict>"),
                      R"("{}": Displays[0]: "Beam": unknown key "Lines")"},
        MalformedCase{"DisplayMisspeltKey",
                      WithDisplays("<dict><key>Widht</key><integer>1024</integer></dict>"),
                      R"("{}": Displays[0]: unknown key "Widht")"},
        MalformedCase{"RootMisspeltKey", Plist("<key>Display</key><array/>"),
                      R"("{}": unknown key "Display")"},
        MalformedCase{"RegistryIsAnArray",
                      Plist("<key>Displays</key><array/><key>Registry</key><array/>"),
                      R"("{}": "Registry" is not a dictionary)"},
        MalformedCase{"RegistryEntryIsAString",
                      Plist("<key>Displays</key><array/><key>Registry</key><dict><key>/card0"
                            "</key><string>i915</string></dict>"),
                      R"("{}": "Registry" entry "/card0" is not a dictionary)"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A file that cannot be read gets its own message, distinct from the one for bytes that are not a
// property list.
TEST(DisplaySetTest, AMissingFileCannotBeRead) {
    ScratchDirectory scratch;
    // This path lies inside the scratch directory but is never written.
    const std::string path = (scratch.Path() / "absent.plist").string();
    std::string error;
    EXPECT_FALSE(DisplaySet::Read(path, error));
    EXPECT_EQ(error, "cannot read the display set \"" + path + "\"");
}

// Two displays, one empty and one with only "Comment"; both are accepted, unlike a misspelt key
// such as "Widht".
TEST(DisplaySetTest, ADisplayMayLeaveOutEveryKeyAndIsNumberedByItsPlace) {
    ScratchDirectory scratch;
    std::string error;
    std::string path;
    const std::optional<DisplaySet> set =
        ReadText(scratch,
                 WithDisplays("<dict/><dict><key>Comment</key><string>spare</string>"
                              "</dict>"),
                 error, path);
    ASSERT_TRUE(set) << error;
    ASSERT_EQ(set->Displays().size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        const DisplaySetDisplay& display = set->Displays()[i];
        // The display at place i gets identifier i + 1, so the identifiers are 1 and 2.
        EXPECT_EQ(display._id, i + 1);
        EXPECT_TRUE(display._info.IsEmpty());
        EXPECT_TRUE(display._framebuffer.IsEmpty());
        EXPECT_TRUE(display._mode.IsEmpty());
        // Adding the four counts checks them all at once, since each is expected to be 0.
        EXPECT_EQ(display._width + display._height + display._depth + display._beamTotalLines, 0U);
        EXPECT_EQ(display._beamRefresh, 0.0);
    }
    // A set without "Registry" has no entries, and asking for an absent entry's properties gives
    // an empty dictionary rather than an error.
    EXPECT_FALSE(set->HasRegistryEntry("/sys/devices/test/drm/card0"));
    EXPECT_TRUE(set->RegistryProperties("/sys/devices/test/drm/card0").IsEmpty());
}

// 0, 1 and 32 displays sit on the accepted side of the limit; 33 is refused in the malformed
// cases.
TEST(DisplaySetTest, SetsOfNoneUpToThirtyTwoDisplaysAreAccepted) {
    for (const int count : {0, 1, 32}) {
        SCOPED_TRACE(count);
        ScratchDirectory scratch;
        std::string error;
        std::string path;
        const std::optional<DisplaySet> set =
            ReadText(scratch, WithDisplays(Repeated("<dict/>", count)), error, path);
        ASSERT_TRUE(set) << error;
        EXPECT_EQ(set->Displays().size(), static_cast<std::size_t>(count));
    }
}

// The fixture's two displays have identifiers 7 and 2 and share the registry entry for card0.
TEST(DisplaySetTest, ReadsEveryValueOfADisplay) {
    std::string error;
    const std::optional<DisplaySet> set =
        DisplaySet::Read(PLATFORM_TEST_FIXTURES "/crtAndPanelSharingACard.plist", error);
    ASSERT_TRUE(set) << error;
    ASSERT_EQ(set->Displays().size(), 2U);
    const DisplaySetDisplay& crt = set->Displays()[0];
    EXPECT_EQ(crt._id, 7U);
    EXPECT_EQ(crt._width, 1024U);
    EXPECT_EQ(crt._height, 768U);
    EXPECT_EQ(crt._depth, 32U);
    EXPECT_EQ(crt._beamTotalLines, 817U);
    EXPECT_DOUBLE_EQ(crt._beamRefresh, 86.96);
    EXPECT_EQ(ZylCFNumber::GetUInt(At(crt._info, "DisplayVendorID")), 0x10acU);
    EXPECT_EQ(ZylCFArray(At(crt._framebuffer, "IOFBDetailedTimings")).Count(), 2U);
    EXPECT_TRUE(crt._mode.Contains(ZylCFString("kCGDisplayModeIsInterlaced")));
    // Find returns the address of the element inside Displays, not a copy, and returns nullptr for
    // identifier 1, which neither display has.
    EXPECT_EQ(set->Find(7), &crt);
    EXPECT_EQ(set->Find(2), &set->Displays()[1]);
    EXPECT_EQ(set->Find(1), nullptr);
    EXPECT_EQ(
        ZylCFString(At(set->RegistryProperties("/sys/devices/test/drm/card0"), "IOClass")).Text(),
        "testfb");
}

// The set keeps its own copy of each display's nested dictionaries, so later edits to the parsed
// root do not reach it.
TEST(DisplaySetTest, ChangingTheDictionaryASetWasMadeFromLeavesTheSetAlone) {
    ScratchDirectory scratch;
    const std::string path = scratch.Write(
        "set.plist", WithDisplays("<dict><key>Info</key><dict><key>DisplayProductName</key><dict>"
                                  "<key>en_US</key><string>CRT</string></dict></dict></dict>"));
    const ZylCFDictionary root = ZylCFDictionary::FromXml(ZylCFData::ReadFile(path));
    std::string error;
    const std::optional<DisplaySet> set = DisplaySet::FromPropertyList(root, error);
    ASSERT_TRUE(set) << error;

    // Reaches from the root through Displays[0] to "Info" and then changes a value two levels down
    // as well as adding a top-level key.
    ZylCFDictionary info(At(ZylCFDictionary(ZylCFArray(At(root, "Displays")).ValueAt(0)), "Info"));
    ZylCFDictionary(At(info, "DisplayProductName")).Set(ZylCFString("en_US"), ZylCFString("TV"));
    info.Set(ZylCFString("DisplayVendorID"), ZylCFNumber(1));

    // Both edits must be invisible here: the added key is absent and the nested name is still
    // "CRT".
    const ZylCFDictionary kept = set->Displays()[0]._info;
    EXPECT_FALSE(kept.Contains(ZylCFString("DisplayVendorID")));
    EXPECT_EQ(ZylCFString(At(ZylCFDictionary(At(kept, "DisplayProductName")), "en_US")).Text(),
              "CRT");
}

// Builds a dictionary that holds an array, which in turn holds a dictionary and a data value, so
// copying is checked at three depths.
TEST(DisplaySetTest, ADeepCopyIsEqualAndIndependentAtEveryDepth) {
    ZylCFDictionary inner = ZylCFDictionary::Create();
    inner.Set(ZylCFString("en_US"), ZylCFString("CRT"));
    ZylCFArray list = ZylCFArray::Create();
    list.Append(inner);
    list.Append(ZylCFData("\x01\x02", 2));
    ZylCFDictionary original = ZylCFDictionary::Create();
    original.Set(ZylCFString("List"), list);
    original.Set(ZylCFString("Refresh"), ZylCFNumber(60.0));

    // Right after copying, the copy must compare equal to the original before anything is changed.
    const ZylCFDictionary copy(DisplaySet::DeepCopy(original));
    ASSERT_TRUE(copy.Equals(original));
    const ZylCFArray copiedList(At(copy, "List"));
    // Changes the copy at every depth: a key in the inner dictionary, an element in the array, and
    // a key at the top.
    ZylCFDictionary(copiedList.ValueAt(0)).Set(ZylCFString("de_DE"), ZylCFString("Röhre"));
    ZylCFArray(copiedList).Append(ZylCFNumber(1));
    ZylCFDictionary(copy).Set(ZylCFString("Extra"), ZylCFNumber(2));

    // The original's counts at each depth are the same as before the edits to the copy.
    EXPECT_EQ(inner.Count(), 1U);
    EXPECT_EQ(list.Count(), 2U);
    EXPECT_EQ(original.Count(), 2U);
    // Values that cannot change are shared rather than copied.
    EXPECT_EQ(copiedList.ValueAt(1).Get(), list.ValueAt(1).Get());
}

// A default-constructed dictionary is empty, and FromPropertyList has no file path, so the message
// names no path.
TEST(DisplaySetTest, AnEmptyRootIsNoDisplaySet) {
    std::string error;
    EXPECT_FALSE(DisplaySet::FromPropertyList(ZylCFDictionary(), error));
    EXPECT_EQ(error, "the display set is not a dictionary");
}
