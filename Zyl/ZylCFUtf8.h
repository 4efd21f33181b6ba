// UTF-8 checks and encoding shared by the string values and the string-table reader.
#pragma once

#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no UTF-16 surrogates, nothing above U+10FFFF.
bool ZylCFIsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void ZylCFAppendUtf8(std::string& out, char32_t codePoint);
