/*
 * Parses .strings text into a sorted map. Parse strips a UTF-8 byte order mark, checks that the
 * whole text is UTF-8 and runs one StringsParser over it. Any failure leaves the table empty. The
 * parser keeps one read position: it skips whitespace and comments, reads a quoted key, an
 * optional '=' and quoted value, then a ';'. Escapes are decoded while strings are read, and \U
 * sequences become UTF-8.
 */
#include "ZylStringsTable.h"

#include "ZylCFData.h"
#include "ZylCFUtf8.h"

#include <optional>

namespace {

// Reads one file's text from the front; every Read... answers nullopt or false on malformed text.
class StringsParser {
public:
    explicit StringsParser(std::string_view text) : _text(text) {}

    std::optional<ZylStringsTable::Entries> ReadAll() {
        ZylStringsTable::Entries entries;
        while (SkipSpaceAndComments()) {
            if (AtEnd()) {
                return entries;
            }
            std::optional<std::string> key = ReadString();
            if (!key || !SkipSpaceAndComments()) {
                return std::nullopt;
            }
            std::optional<std::string> value;
            if (Accept('=')) {
                value = SkipSpaceAndComments() ? ReadString() : std::nullopt;
                if (!value || !SkipSpaceAndComments()) {
                    return std::nullopt;
                }
            } else {
                // Without '=' the key maps to itself, so "hello"; gives hello -> hello.
                value = *key;
            }
            if (!Accept(';')) {
                return std::nullopt;
            }
            // insert_or_assign makes a later pair with the same key replace the earlier one.
            entries.insert_or_assign(std::move(*key), std::move(*value));
        }
        return std::nullopt;
    }

private:
    [[nodiscard]] bool AtEnd() const { return _pos >= _text.size(); }
    // Past the end it answers '\0', so a lookahead such as Peek(1) on the last character needs no
    // bounds check. '\0' also matches no syntax or hex digit.
    [[nodiscard]] char Peek(std::size_t ahead = 0) const {
        return _pos + ahead < _text.size() ? _text[_pos + ahead] : '\0';
    }
    bool Accept(char c) {
        if (AtEnd() || _text[_pos] != c) {
            return false;
        }
        ++_pos;
        return true;
    }

    // False for a comment that never ends.
    bool SkipSpaceAndComments() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++_pos;
            } else if (c == '/' && Peek(1) == '/') {
                const std::size_t end = _text.find('\n', _pos);
                // A // comment ends at its newline, or at the end of the text when no newline
                // follows.
                _pos = end == std::string_view::npos ? _text.size() : end + 1;
            } else if (c == '/' && Peek(1) == '*') {
                const std::size_t end = _text.find("*/", _pos + 2);
                if (end == std::string_view::npos) {
                    return false;
                }
                _pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<std::string> ReadString() {
        if (!Accept('"')) {
            return std::nullopt;
        }
        std::string out;
        while (!AtEnd()) {
            // The position moves past the character before it is examined. Any character other
            // than a quote or a backslash, a raw newline included, is kept as it is.
            const char c = _text[_pos++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                out.push_back(c);
            } else if (!ReadEscape(out)) {
                return std::nullopt;
            }
        }
        return std::nullopt; // the closing quote is missing
    }

    bool ReadEscape(std::string& out) {
        if (AtEnd()) {
            return false;
        }
        const char c = _text[_pos++];
        switch (c) {
        case 'n':
            out.push_back('\n');
            return true;
        case 't':
            out.push_back('\t');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 'U':
        case 'u':
            return ReadUnicodeEscape(out);
        default:
            out.push_back(c); // \" \\ and any other character stand for themselves
            return true;
        }
    }

    // Takes exactly four hex digits in either case and fails at the first other character. For
    // example, "00e9" gives 0xE9.
    std::optional<char32_t> ReadHex4() {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<char32_t>(digit);
            ++_pos;
        }
        return value;
    }

    // After "\U": four hex digits; a high surrogate must be followed by "\U" and a low one.
    bool ReadUnicodeEscape(std::string& out) {
        const std::optional<char32_t> unit = ReadHex4();
        // A low surrogate may only appear as the second half of a pair.
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) {
            return false;
        }
        char32_t codePoint = *unit;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            if (Peek() != '\\' || (Peek(1) != 'U' && Peek(1) != 'u')) {
                return false;
            }
            _pos += 2;
            const std::optional<char32_t> low = ReadHex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                return false;
            }
            // For \UD83D\UDE00: (0xD83D-0xD800)<<10 = 0xF400, 0xDE00-0xDC00 = 0x200, and
            // 0x10000+0xF400+0x200 = 0x1F600.
            codePoint = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
        }
        ZylCFAppendUtf8(out, codePoint);
        return true;
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

} // namespace

ZylStringsTable ZylStringsTable::Parse(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    ZylStringsTable table;
    // Validity is checked on the raw text before parsing. Invalid text therefore yields an empty
    // table, even if only a comment holds the bad bytes.
    if (!ZylCFIsValidUtf8(text)) {
        return table;
    }
    std::optional<Entries> entries = StringsParser(text).ReadAll();
    if (entries) {
        // When the parse fails, the table keeps its empty map.
        table._entries = std::move(*entries);
    }
    return table;
}

ZylStringsTable ZylStringsTable::ReadFile(const std::string& path) {
    // Bytes are taken as they are. An empty read parses as empty text, which gives an empty table.
    const ZylCFData data = ZylCFData::ReadFile(path);
    const auto bytes = data.Bytes();
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const std::string* ZylStringsTable::Find(std::string_view key) const {
    // The std::less<> comparator lets find take the string_view without building a std::string.
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : &found->second;
}
