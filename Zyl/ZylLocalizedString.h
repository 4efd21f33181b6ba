// Texts by key from the application's string table in the user's language.
#pragma once

#include <string>
#include <string_view>

// The text of key in UTF-8, or the key itself when no table has it. The tables are
// Resources/<language>.lproj/Localizable.strings of the application folder, tried in the order of
// ZylLocalizedLanguages for the process's locale variables; they are read once, on the first call
// from any thread.
std::string ZylLocalizedString(std::string_view key);

// The text with its first "%@" replaced by value: a text of the string table marks where a value
// goes that way. A text without the mark stands as it is.
std::string ZylLocalizedFill(std::string text, std::string_view value);
