// ZylCFDictionary: a shared dictionary of string keys to values of any kind, and the XML property
// list form of values.
#pragma once

#include "ZylCFAny.h"
#include "ZylCFData.h"
#include "ZylCFRef.h"
#include "ZylCFString.h"

#include <cstddef>
#include <string>

class ZylCFDictionary : public ZylCFRef {
public:
    ZylCFDictionary() = default;
    // Shares other's value if it is a dictionary, else empty.
    ZylCFDictionary(const ZylCFRef& other);
    ZylCFDictionary(ZylCFTypeRef& ref, bool adopt);

    // A new empty dictionary that can be changed.
    static ZylCFDictionary Create();

    using ZylCFRef::Get;
    // The value under key, sharing it; empty if either wrapper is empty, key is not a string or
    // the key is absent.
    [[nodiscard]] ZylCFRef Get(const ZylCFRef& key) const;
    [[nodiscard]] ZylCFAny GetAny(const ZylCFRef& key) const;
    [[nodiscard]] bool Contains(const ZylCFRef& key) const;
    // Stores value under key, replacing an earlier value in place; an empty value removes the key.
    // Nothing happens if this wrapper or key is empty, key is not a string, or value is this
    // dictionary or holds it (such a cycle could never be freed or printed).
    void Set(const ZylCFRef& key, const ZylCFRef& value);
    void Remove(const ZylCFRef& key);

    // Positional access in iteration order, which is the order in which keys were first added.
    // Empty if index is not below Count().
    [[nodiscard]] std::size_t Count() const;
    [[nodiscard]] ZylCFString KeyAt(std::size_t index) const;
    [[nodiscard]] ZylCFRef ValueAt(std::size_t index) const;

    // Sets every pair of other in this dictionary: existing keys are replaced, others kept.
    void Merge(const ZylCFDictionary& other);

    // The XML property list (Apple's format, version 1.0) of a value of any kind; empty if the
    // wrapper is empty or holds a bundle, which has no XML form. Characters that XML 1.0 cannot
    // carry (control characters other than tab, line feed and carriage return; U+FFFE, U+FFFF) are
    // left out of strings and keys, here and when reading.
    static ZylCFData ToXml(const ZylCFRef& root);
    [[nodiscard]] ZylCFData ToXml() const { return ToXml(*this); }
    // Reads an XML property list into new values that can be changed. Empty unless the data parse,
    // all text is UTF-8, containers nest at most 512 deep, and the root is a dictionary.
    static ZylCFDictionary FromXml(const ZylCFData& data);

    // "{\n", one line "<" key "=" value ">\n" per pair, "}\n"; an empty wrapper gives "{\n}\n".
    [[nodiscard]] std::string Text() const override;
};
