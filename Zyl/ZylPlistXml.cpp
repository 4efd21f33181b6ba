#include "ZylPlistXml.h"

#include "ZylCFNode.h"
#include "ZylCFUtf8.h"

#include <plist/plist.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* block) const { std::free(block); }
};

// ---- Writing --------------------------------------------------------------------------------

// text without the characters XML 1.0 cannot carry: control characters other than tab, line feed
// and carriage return, and the non-characters U+FFFE and U+FFFF. libplist would drop most of them
// itself when writing but cut the text short at a NUL, and reads them from lenient documents and
// character references; removing them here on both ways makes every value read from XML one that
// writes back unchanged.
std::string XmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            continue;
        }
        if (text.substr(i, 3) == "\xEF\xBF\xBE" || text.substr(i, 3) == "\xEF\xBF\xBF") {
            i += 2;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

Plist ToPlist(const ZylCFNode& node);

Plist ArrayToPlist(const ZylCFNode::Array& array) {
    Plist out(plist_new_array());
    for (const auto& item : array.items) {
        Plist child = ToPlist(*item);
        if (!child) {
            return nullptr;
        }
        plist_array_append_item(out.get(), child.release());
    }
    return out;
}

Plist DictionaryToPlist(const ZylCFNode::Dictionary& dictionary) {
    Plist out(plist_new_dict());
    for (std::size_t i = 0; i < dictionary.Count(); ++i) {
        const auto& [key, value] = dictionary.At(i);
        Plist child = ToPlist(*value);
        if (!child) {
            return nullptr;
        }
        plist_dict_set_item(out.get(), XmlText(key).c_str(), child.release());
    }
    return out;
}

Plist ToPlist(const ZylCFNode& node) {
    if (const auto* text = std::get_if<std::string>(&node.value)) {
        return Plist(plist_new_string(XmlText(*text).c_str()));
    }
    if (const auto* number = std::get_if<ZylCFNode::Number>(&node.value)) {
        if (const auto* integer = std::get_if<std::int64_t>(&number->value)) {
            // libplist keeps 64 bits and writes them back as a signed integer.
            return Plist(plist_new_uint(static_cast<std::uint64_t>(*integer)));
        }
        return Plist(plist_new_real(std::get<double>(number->value)));
    }
    if (const auto* flag = std::get_if<bool>(&node.value)) {
        return Plist(plist_new_bool(*flag ? 1 : 0));
    }
    if (const auto* array = std::get_if<ZylCFNode::Array>(&node.value)) {
        return ArrayToPlist(*array);
    }
    if (const auto* dictionary = std::get_if<ZylCFNode::Dictionary>(&node.value)) {
        return DictionaryToPlist(*dictionary);
    }
    if (const auto* data = std::get_if<ZylCFNode::Data>(&node.value)) {
        return Plist(
            plist_new_data(reinterpret_cast<const char*>(data->bytes.data()), data->bytes.size()));
    }
    if (const auto* date = std::get_if<ZylCFNode::Date>(&node.value)) {
        return Plist(plist_new_date(date->seconds, date->microseconds));
    }
    return nullptr; // a bundle
}

// ---- Reading --------------------------------------------------------------------------------

// The deepest nesting of array and dict elements, read from the tags alone, so that a document
// too deep for libplist's recursive parser never reaches it. Comments, CDATA sections, processing
// instructions and declarations are skipped. Unterminated constructs and closing tags that do not
// match give the largest size_t, which every caller refuses.
std::size_t NestingDepth(std::string_view xml) {
    constexpr std::size_t kRefused = std::numeric_limits<std::size_t>::max();
    struct Skip {
        std::string_view open;
        std::string_view close;
    };
    static constexpr std::array<Skip, 4> kSkipped = {
        {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}}};
    std::vector<bool> open; // true for array, false for dict
    std::size_t deepest = 0;
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        bool skipped = false;
        for (const Skip& skip : kSkipped) {
            if (rest.starts_with(skip.open)) {
                const std::size_t end = xml.find(skip.close, i + skip.open.size());
                if (end == std::string_view::npos) {
                    return kRefused;
                }
                i = end + skip.close.size();
                skipped = true;
                break;
            }
        }
        if (skipped) {
            continue;
        }
        const bool closing = rest.starts_with("</");
        const std::string_view name = rest.substr(closing ? 2 : 1);
        const auto isTag = [&name](std::string_view tag) {
            return name.starts_with(tag) &&
                   (name.size() == tag.size() ||
                    std::string_view(" \t\r\n/>").find(name[tag.size()]) != std::string_view::npos);
        };
        const bool isArray = isTag("array");
        if (isArray || isTag("dict")) {
            const std::size_t end = xml.find('>', i);
            if (end == std::string_view::npos) {
                return kRefused;
            }
            if (closing) {
                if (open.empty() || open.back() != isArray) {
                    return kRefused;
                }
                open.pop_back();
            } else if (xml[end - 1] != '/') {
                open.push_back(isArray);
                deepest = std::max(deepest, open.size());
                if (deepest > ZylPlistMaxDepth) {
                    return deepest;
                }
            }
        }
        ++i;
    }
    return deepest;
}

// depth counts the containers around node.
ZylCFTypeRef FromPlist(void* node, std::size_t depth);

// A string node for text read from XML, or null if it is not UTF-8. The check comes first: taking
// characters out of broken UTF-8 could join its pieces into new characters.
ZylCFTypeRef StringFromXml(std::string_view text) {
    return ZylCFIsValidUtf8(text) ? ZylCFNode::MakeString(XmlText(text)) : nullptr;
}

ZylCFTypeRef ArrayFromPlist(void* node, std::size_t depth) {
    if (depth >= ZylPlistMaxDepth) {
        return nullptr;
    }
    ZylCFNode::Array array;
    const std::uint32_t count = plist_array_get_size(node);
    array.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ZylCFTypeRef item = FromPlist(plist_array_get_item(node, i), depth + 1);
        if (!item) {
            return nullptr;
        }
        array.items.push_back(std::move(item));
    }
    return ZylCFNode::Make(std::move(array));
}

ZylCFTypeRef DictionaryFromPlist(void* node, std::size_t depth) {
    if (depth >= ZylPlistMaxDepth) {
        return nullptr;
    }
    ZylCFNode::Dictionary dictionary;
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    const std::unique_ptr<void, MallocFree> iterator(rawIterator);
    while (true) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator.get(), &rawKey, &value);
        const std::unique_ptr<char, MallocFree> key(rawKey);
        if (!value) {
            break;
        }
        ZylCFTypeRef keyNode = StringFromXml(key ? key.get() : "");
        ZylCFTypeRef item = FromPlist(value, depth + 1);
        if (!keyNode || !item) {
            return nullptr;
        }
        dictionary.Set(std::get<std::string>(keyNode->value), std::move(item));
    }
    return ZylCFNode::Make(std::move(dictionary));
}

ZylCFTypeRef FromPlist(void* node, std::size_t depth) {
    if (!node) {
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return ZylCFNode::Make(flag != 0);
    }
    case PLIST_UINT: {
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return ZylCFNode::Make(ZylCFNode::Number{static_cast<std::int64_t>(value)});
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return ZylCFNode::Make(ZylCFNode::Number{value});
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return StringFromXml(text ? std::string_view(text, length) : std::string_view());
    }
    case PLIST_ARRAY:
        return ArrayFromPlist(node, depth);
    case PLIST_DICT:
        return DictionaryFromPlist(node, depth);
    case PLIST_DATE: {
        ZylCFNode::Date date;
        plist_get_date_val(node, &date.seconds, &date.microseconds);
        return ZylCFNode::Make(date);
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* bytes =
            reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        return ZylCFNode::Make(
            ZylCFNode::Data{bytes ? std::vector<std::uint8_t>(bytes, bytes + length)
                                  : std::vector<std::uint8_t>()});
    }
    case PLIST_UID: {
        // libplist turns the XML form of a keyed-archive reference, a dictionary holding only the
        // integer "CF$UID", into a node of its own; keep it as the dictionary it was written as.
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        ZylCFNode::Dictionary dictionary;
        dictionary.Set("CF$UID",
                       ZylCFNode::Make(ZylCFNode::Number{static_cast<std::int64_t>(value)}));
        return ZylCFNode::Make(std::move(dictionary));
    }
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    return nullptr;
}

} // namespace

ZylCFTypeRef ZylPlistToXml(const ZylCFNode& root) {
    const Plist plist = ToPlist(root);
    if (!plist) {
        return nullptr;
    }
    char* rawXml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(plist.get(), &rawXml, &length);
    const std::unique_ptr<char, void (*)(char*)> xml(rawXml, &plist_to_xml_free);
    if (!xml) {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(xml.get());
    return ZylCFNode::Make(ZylCFNode::Data{std::vector<std::uint8_t>(bytes, bytes + length)});
}

ZylCFTypeRef ZylPlistFromXml(std::span<const std::uint8_t> xml) {
    if (xml.empty() || xml.size() > std::numeric_limits<std::uint32_t>::max()) {
        return nullptr;
    }
    const std::string_view text(reinterpret_cast<const char*>(xml.data()), xml.size());
    if (NestingDepth(text) > ZylPlistMaxDepth) {
        return nullptr;
    }
    plist_t rawRoot = nullptr;
    plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &rawRoot);
    const Plist root(rawRoot);
    return FromPlist(root.get(), 0);
}
