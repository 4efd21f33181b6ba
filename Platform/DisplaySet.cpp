/*
 * Reads a display set, an XML property list, into a DisplaySet and answers lookups on it. Read
 * loads the file and hands the root to FromPropertyList. That checks the root keys, each Registry
 * value and each Displays entry through ReadDisplay and ReadBeam. Every check goes through a
 * Checker, whose methods write the first problem, with its place, into the caller's error string
 * and return false, so the && chains stop at the first problem. The dictionaries kept are deep
 * copies, independent of the parsed tree.
 */
#include "DisplaySet.h"

#include "ZylCFArray.h"
#include "ZylCFData.h"
#include "ZylCFNumber.h"
#include "ZylCFString.h"
#include "ZylText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// A free-text note that a set may carry at the top and in every display; never read.
constexpr std::string_view kComment = "Comment";

// The keys allowed at each level besides Comment: the root, each display, and a display's Beam.
constexpr std::array<std::string_view, 2> kRootKeys = {"Displays", "Registry"};
constexpr std::array<std::string_view, 8> kDisplayKeys = {
    "DisplayID", "Info", "Framebuffer", "Mode", "Width", "Height", "Depth", "Beam"};
constexpr std::array<std::string_view, 2> kBeamKeys = {"TotalLines", "Refresh"};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Checks the values of one dictionary of the file, remembering the first problem found. Every
// message names where in the file the problem is.
class Checker {
public:
    // Holds references to the dictionary and to the caller's error string, so it must not outlive
    // either.
    Checker(const ZylCFDictionary& dictionary, std::string where, std::string& error)
        : _dictionary(dictionary), _where(std::move(where)), _error(error) {}

    // False, with the error set, when the dictionary holds a key that is neither a comment nor
    // one of known: a misspelt key would otherwise be ignored without a word.
    template <std::size_t N> bool OnlyKeys(const std::array<std::string_view, N>& known) {
        for (std::size_t i = 0; i < _dictionary.Count(); ++i) {
            const std::string key = _dictionary.KeyAt(i).Text();
            if (key != kComment && std::find(known.begin(), known.end(), key) == known.end()) {
                return Fail("unknown key " + Quoted(key));
            }
        }
        return true;
    }

    // The dictionary under key: empty and true when absent, false when of another kind.
    bool Dictionary(std::string_view key, ZylCFDictionary& out) {
        const ZylCFRef value = Value(key);
        out = ZylCFDictionary(value);
        // True when the key is absent or the value is a dictionary; otherwise Fail writes the
        // error and its false is returned.
        return value.IsEmpty() || !out.IsEmpty() || Fail(Quoted(key) + " is not a dictionary");
    }

    // The integer under key, from minimum to maximum: left as it is when absent.
    bool Integer(std::string_view key, std::int64_t minimum, std::int64_t maximum,
                 std::int64_t& out) {
        const ZylCFRef value = Value(key);
        if (value.IsEmpty()) {
            return true;
        }
        const std::int64_t integer = ZylCFNumber::GetInt64(value);
        // Kind, realness and range are all checked, so a string, a real such as 2.5, or
        // 70000000000 for a UInt32 fails, and out is not written.
        if (value.Kind() != ZylCFKind::Number || ZylCFNumber::IsFloat(value) || integer < minimum ||
            integer > maximum) {
            return Fail(Quoted(key) + " is not an integer from " + ZylTextLongLong(minimum) +
                        " to " + ZylTextLongLong(maximum));
        }
        out = integer;
        return true;
    }

    bool UInt32(std::string_view key, std::uint32_t& out) {
        // Seeded with the current value, so an absent key leaves out unchanged. The range 0 to
        // 4294967295 makes the cast back exact.
        std::int64_t value = out;
        if (!Integer(key, 0, std::numeric_limits<std::uint32_t>::max(), value)) {
            return false;
        }
        out = static_cast<std::uint32_t>(value);
        return true;
    }

    // The number, integer or real, under key; a missing key is an error.
    bool RequiredNumber(std::string_view key, double& out) {
        const ZylCFRef value = Value(key);
        if (value.Kind() != ZylCFKind::Number) {
            return Fail(Quoted(key) + (value.IsEmpty() ? " is missing" : " is not a number"));
        }
        // Integers are taken as reals too: 60 reads as 60.0.
        out = ZylCFNumber::GetDouble(value);
        return true;
    }

    bool RequiredUInt32(std::string_view key, std::uint32_t& out) {
        return Value(key).IsEmpty() ? Fail(Quoted(key) + " is missing") : UInt32(key, out);
    }

    bool Fail(const std::string& message) {
        // At the root _where is empty and the message stands alone. Nested checks add their place,
        // as in Displays[2]: "Beam": "Refresh" is missing.
        _error = _where.empty() ? message : _where + ": " + message;
        return false;
    }

private:
    [[nodiscard]] ZylCFRef Value(std::string_view key) const {
        return _dictionary.Get(ZylCFString(std::string(key)));
    }

    const ZylCFDictionary& _dictionary;
    std::string _where;
    std::string& _error;
};

// Beam is optional, but once present it needs both TotalLines and Refresh. An absent Beam leaves
// the display's beam fields as they were.
bool ReadBeam(Checker& display, const std::string& where, DisplaySetDisplay& out,
              std::string& error) {
    ZylCFDictionary beam;
    if (!display.Dictionary("Beam", beam)) {
        return false;
    }
    if (beam.IsEmpty()) {
        return true;
    }
    Checker check(beam, where + ": \"Beam\"", error);
    return check.OnlyKeys(kBeamKeys) && check.RequiredUInt32("TotalLines", out._beamTotalLines) &&
           check.RequiredNumber("Refresh", out._beamRefresh);
}

bool ReadDisplay(const ZylCFRef& value, std::size_t index, DisplaySetDisplay& out,
                 std::string& error) {
    const std::string where = "Displays[" + std::to_string(index) + "]";
    const ZylCFDictionary entry(value);
    Checker check(entry, where, error);
    if (entry.IsEmpty()) {
        return check.Fail("not a dictionary");
    }
    // Without an identifier of its own a display is numbered by its place in the list.
    std::int64_t id = static_cast<std::int64_t>(index) + 1;
    // DisplayID runs from 1, so no display gets the identifier 0. The default taken from the index
    // can clash with an explicit identifier: if Displays[0] says 2 and Displays[1] has none, both
    // are 2, and FromPropertyList then rejects the duplicate.
    if (!check.OnlyKeys(kDisplayKeys) ||
        !check.Integer("DisplayID", 1, std::numeric_limits<DisplayId>::max(), id) ||
        !check.Dictionary("Info", out._info) ||
        !check.Dictionary("Framebuffer", out._framebuffer) ||
        !check.Dictionary("Mode", out._mode) || !check.UInt32("Width", out._width) ||
        !check.UInt32("Height", out._height) || !check.UInt32("Depth", out._depth)) {
        return false;
    }
    out._id = static_cast<DisplayId>(id);
    // The set must not change when the caller changes the dictionaries it was made from.
    out._info = DisplaySet::DeepCopy(out._info);
    out._framebuffer = DisplaySet::DeepCopy(out._framebuffer);
    out._mode = DisplaySet::DeepCopy(out._mode);
    return ReadBeam(check, where, out, error);
}

} // namespace

std::optional<DisplaySet> DisplaySet::Read(const std::string& path, std::string& error) {
    const ZylCFData bytes = ZylCFData::ReadFile(path);
    if (bytes.IsEmpty()) {
        error = "cannot read the display set " + Quoted(path);
        return std::nullopt;
    }
    const ZylCFDictionary root = ZylCFDictionary::FromXml(bytes);
    if (root.IsEmpty()) {
        error = Quoted(path) + " is not an XML property list with a dictionary at its root";
        return std::nullopt;
    }
    std::optional<DisplaySet> set = FromPropertyList(root, error);
    if (!set) {
        // Errors from the checks are placed after the quoted path, as in "set.plist": Displays[0]:
        // not a dictionary.
        error = Quoted(path) + ": " + error;
    }
    return set;
}

std::optional<DisplaySet> DisplaySet::FromPropertyList(const ZylCFDictionary& root,
                                                       std::string& error) {
    // An empty place gives root messages with no prefix; the same error string is also passed to
    // ReadDisplay.
    Checker check(root, "", error);
    if (root.IsEmpty()) {
        check.Fail("the display set is not a dictionary");
        return std::nullopt;
    }
    const ZylCFArray displays(root.Get(ZylCFString("Displays")));
    DisplaySet set;
    // Unknown root keys and a Registry of the wrong kind are reported before any display is read.
    if (!check.OnlyKeys(kRootKeys) || !check.Dictionary("Registry", set._registry)) {
        return std::nullopt;
    }
    if (displays.IsEmpty()) {
        check.Fail("no \"Displays\" array");
        return std::nullopt;
    }
    // The model keeps no more displays than this, so a longer set could never be seen whole.
    if (displays.Count() > DisplayServices::kMaxDisplays) {
        // For example, 33 entries give "Displays" holds 33 displays; a display set holds at most
        // 32.
        check.Fail("\"Displays\" holds " + std::to_string(displays.Count()) +
                   " displays; a display set holds at most " +
                   std::to_string(DisplayServices::kMaxDisplays));
        return std::nullopt;
    }
    // Every registry value must be a dictionary, since RegistryProperties hands it back as one.
    // All are checked before the copy is taken.
    for (std::size_t i = 0; i < set._registry.Count(); ++i) {
        if (ZylCFDictionary(set._registry.ValueAt(i)).IsEmpty()) {
            check.Fail("\"Registry\" entry " + Quoted(set._registry.KeyAt(i).Text()) +
                       " is not a dictionary");
            return std::nullopt;
        }
    }
    set._registry = DeepCopy(set._registry);
    for (std::size_t i = 0; i < displays.Count(); ++i) {
        DisplaySetDisplay display;
        if (!ReadDisplay(displays.ValueAt(i), i, display, error)) {
            return std::nullopt;
        }
        // Each display is compared only with those already accepted. The later of two equal
        // identifiers is reported with the earlier one's index, found by pointer difference.
        if (const DisplaySetDisplay* earlier = set.Find(display._id)) {
            check.Fail("Displays[" + std::to_string(i) + "]: display identifier " +
                       std::to_string(display._id) + " is taken by Displays[" +
                       std::to_string(earlier - set._displays.data()) + "]");
            return std::nullopt;
        }
        set._displays.push_back(std::move(display));
    }
    return set;
}

const DisplaySetDisplay* DisplaySet::Find(DisplayId id) const {
    // A linear search. Identifiers in a set built by FromPropertyList are unique, so at most one
    // display matches there.
    const auto found = std::find_if(_displays.begin(), _displays.end(),
                                    [id](const DisplaySetDisplay& d) { return d._id == id; });
    return found == _displays.end() ? nullptr : &*found;
}

// Registry keys are matched as exact strings of the path.
bool DisplaySet::HasRegistryEntry(std::string_view path) const {
    return _registry.Contains(ZylCFString(std::string(path)));
}

ZylCFDictionary DisplaySet::RegistryProperties(std::string_view path) const {
    return _registry.Get(ZylCFString(std::string(path)));
}

// Rebuilds dictionaries and arrays recursively into fresh containers; any other value is returned
// as the same reference.
ZylCFRef DisplaySet::DeepCopy(const ZylCFRef& value) {
    switch (value.Kind()) {
    case ZylCFKind::Dictionary: {
        const ZylCFDictionary source(value);
        ZylCFDictionary copy = ZylCFDictionary::Create();
        for (std::size_t i = 0; i < source.Count(); ++i) {
            copy.Set(source.KeyAt(i), DeepCopy(source.ValueAt(i)));
        }
        return copy;
    }
    case ZylCFKind::Array: {
        const ZylCFArray source(value);
        ZylCFArray copy = ZylCFArray::Create();
        for (std::size_t i = 0; i < source.Count(); ++i) {
            copy.Append(DeepCopy(source.ValueAt(i)));
        }
        return copy;
    }
    default:
        return value;
    }
}
