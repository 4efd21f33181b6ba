// ZylStringsTable: one string table of the application, read from a Localizable.strings file in the
// classic form: "key" = "value"; pairs in UTF-8 with /* */ and // comments.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class ZylStringsTable {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    // The pairs of a whole file's text. Strings know the escapes \" \\ \n \t \r and \Uxxxx (four
    // hexadecimal digits, surrogate pairs combined); any other escaped character stands for itself.
    // A pair may be written "key"; when the text is the key. A later pair replaces an earlier one
    // with the same key. Text that is not valid UTF-8 or breaks the form anywhere gives an empty
    // table: a half-read table would hide the error behind a mix of texts and keys.
    static ZylStringsTable Parse(std::string_view text);
    // The table of a file; empty when the file cannot be read or is malformed.
    static ZylStringsTable ReadFile(const std::string& path);

    // The text of key, or null.
    [[nodiscard]] const std::string* Find(std::string_view key) const;
    [[nodiscard]] const Entries& All() const { return _entries; }

private:
    Entries _entries;
};
