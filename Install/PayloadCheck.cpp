/*
 * Checks only the head of a payload with Cursor, a view that is consumed from the front. Accepted,
 * in order, are an optional UTF-8 byte order mark and white space, an optional XML declaration, an
 * optional DOCTYPE, a "<plist" tag and then a "<dict" tag. Everything after "<dict" is not
 * examined.
 */
#include "PayloadCheck.h"

#include <string_view>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Cursor {
public:
    explicit Cursor(std::string_view text) : _rest(text) {}

    void skipSpace() {
        const std::size_t first = _rest.find_first_not_of(" \t\r\n");
        // Text of white space only becomes empty.
        _rest.remove_prefix(first == std::string_view::npos ? _rest.size() : first);
    }

    bool take(std::string_view prefix) {
        if (!_rest.starts_with(prefix)) {
            return false;
        }
        _rest.remove_prefix(prefix.size());
        return true;
    }

    // Skips past the next `end`; false when there is none.
    bool skipPast(std::string_view end) {
        const std::size_t at = _rest.find(end);
        if (at == std::string_view::npos) {
            return false;
        }
        _rest.remove_prefix(at + end.size());
        return true;
    }

    // A tag whose name is exactly `name`: followed by white space, '>' or '/'.
    bool takeTag(std::string_view name) {
        // The position is restored when the name matched only as a prefix, so "<plistx" is refused
        // and not consumed.
        const std::string_view rest = _rest;
        if (take(name) && !_rest.empty() &&
            std::string_view(" \t\r\n>/").find(_rest.front()) != std::string_view::npos) {
            return true;
        }
        _rest = rest;
        return false;
    }

private:
    std::string_view _rest;
};

} // namespace

bool looksLikePropertyList(std::span<const char> payload) {
    Cursor cursor(std::string_view(payload.data(), payload.size()));
    // These results are ignored because the byte order mark, the declaration and the DOCTYPE are
    // optional.
    cursor.take(kByteOrderMark);
    cursor.skipSpace();
    // A declaration that has begun must end with "?>"; "<?xml" alone fails.
    if (cursor.take("<?xml") && !cursor.skipPast("?>")) {
        return false;
    }
    cursor.skipSpace();
    // The DOCTYPE is taken to end at its first '>'.
    if (cursor.take("<!DOCTYPE") && !cursor.skipPast(">")) {
        return false;
    }
    cursor.skipSpace();
    // skipPast passes over the plist tag's attributes up to its '>'.
    if (!cursor.takeTag("<plist") || !cursor.skipPast(">")) {
        return false;
    }
    cursor.skipSpace();
    // "<dict>" and "<dict/>" both pass, so '<plist version="1.0"> <dict>' is accepted while
    // "<plist><array>" is not.
    return cursor.takeTag("<dict");
}
