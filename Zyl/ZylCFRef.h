// ZylCFRef: a shared reference to one property-list value, or nothing ("empty"). Copying a wrapper
// shares the value, it never copies it; the typed wrappers derived from it add a kind check and the
// operations of their kind.
#pragma once

#include <memory>
#include <string>

// The value itself lives in a node that only the support library sees; a "bare reference" is a
// shared pointer to it.
struct ZylCFNode;
using ZylCFTypeRef = std::shared_ptr<ZylCFNode>;

// The kinds of value. Date only comes from XML property lists and is kept so that it survives a
// round trip.
enum class ZylCFKind { None, String, Number, Boolean, Array, Dictionary, Data, Bundle, Date };

class ZylCFRef {
public:
    ZylCFRef() = default;
    // Holds ref's value. Adopting takes over the caller's reference (ref is left null); otherwise
    // the wrapper adds a reference of its own.
    ZylCFRef(ZylCFTypeRef& ref, bool adopt);
    // A new string value from UTF-8 text; empty for null or text that is not valid UTF-8.
    ZylCFRef(const char* text);
    ZylCFRef(const std::string& text);

    ZylCFRef(const ZylCFRef&) = default;
    ZylCFRef& operator=(const ZylCFRef&) = default;
    ZylCFRef(ZylCFRef&&) noexcept = default;
    ZylCFRef& operator=(ZylCFRef&&) noexcept = default;
    virtual ~ZylCFRef() = default;

    // The bare reference, null when empty.
    [[nodiscard]] const ZylCFTypeRef& Get() const { return _ref; }
    [[nodiscard]] bool IsEmpty() const { return !_ref; }
    [[nodiscard]] ZylCFKind Kind() const;
    // Compares the values, not the references: same kind and equal contents, containers deeply.
    [[nodiscard]] bool Equals(const ZylCFRef& other) const;

    // Drops the held reference; the wrapper is empty afterwards.
    virtual void Release();
    // "<null>" when empty, else "<" and the kind's name and ">".
    [[nodiscard]] virtual std::string Text() const;

protected:
    // For the typed wrappers: share or take ref only if its value is of the given kind. An adopted
    // reference of another kind is dropped, since the caller handed it over.
    ZylCFRef(const ZylCFRef& other, ZylCFKind kind);
    ZylCFRef(ZylCFTypeRef& ref, bool adopt, ZylCFKind kind);

    ZylCFTypeRef _ref;
};
