// ZylCFNode: the value behind the ZylCF wrappers, one node per property-list value. Only the
// support library includes this header; everyone else goes through the wrappers.
#pragma once

#include "ZylCFRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct ZylCFNode {
    // A number knows whether it is an integer or a floating value.
    struct Number {
        std::variant<std::int64_t, double> value;
    };
    struct Array {
        std::vector<ZylCFTypeRef> items;
    };
    // Keys are strings. Iteration order is the order in which keys were first added, so XML output
    // and positional access are stable while a key's value is replaced.
    class Dictionary {
    public:
        std::size_t Count() const { return _pairs.size(); }
        const std::pair<std::string, ZylCFTypeRef>& At(std::size_t index) const {
            return _pairs[index];
        }
        // Null when the key is absent.
        ZylCFTypeRef Find(const std::string& key) const;
        void Set(const std::string& key, ZylCFTypeRef value);
        void Remove(const std::string& key);

    private:
        std::vector<std::pair<std::string, ZylCFTypeRef>> _pairs;
        std::unordered_map<std::string, std::size_t> _index; // key -> position in _pairs
    };
    struct Data {
        std::vector<std::uint8_t> bytes;
    };
    // The application folder of a bundle.
    struct Bundle {
        std::string directory;
    };
    // A moment as XML property lists store it: seconds and microseconds since 2001-01-01 UTC.
    struct Date {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
    };

    // Alternatives in the order of ZylCFKind after None. Strings always hold valid UTF-8.
    std::variant<std::string, Number, bool, Array, Dictionary, Data, Bundle, Date> value;

    [[nodiscard]] ZylCFKind Kind() const { return static_cast<ZylCFKind>(value.index() + 1); }
    // True if this node is target or holds it at any depth; used to refuse reference cycles.
    bool Contains(const ZylCFNode* target) const;
    [[nodiscard]] bool Equals(const ZylCFNode& other) const;

    template <typename T> static ZylCFTypeRef Make(T&& value) {
        return std::make_shared<ZylCFNode>(ZylCFNode{std::forward<T>(value)});
    }
    // A new string node, or null if text is not valid UTF-8.
    static ZylCFTypeRef MakeString(std::string text);
    // Copies arrays and dictionaries at every depth so that changes to the copy never reach the
    // original; the immutable leaves are shared.
    static ZylCFTypeRef DeepCopy(const ZylCFTypeRef& node);
};

// The kind of a possibly null node.
inline ZylCFKind ZylCFKindOf(const ZylCFTypeRef& node) {
    return node ? node->Kind() : ZylCFKind::None;
}

// A wrapper of class W around a node, adding the wrapper's own reference.
template <typename W> W ZylCFWrap(ZylCFTypeRef node) {
    return W(node, true);
}
