// Which string tables suit the user's language, from the POSIX locale variables.
#pragma once

#include <string>
#include <vector>

// The language folders to try, best first, given the values of LC_ALL, LC_MESSAGES and LANG (each
// may be null). The first variable that is set and not empty names the locale, as in POSIX; its
// codeset (".UTF-8") and modifier ("@euro") are dropped, and "de_DE" is followed by "de". The list
// always ends with "en", the language that has every text. "C", "POSIX", and a locale holding
// anything but letters, digits, '_' and '-' (it would name a folder elsewhere) give just "en".
std::vector<std::string> ZylLocalizedLanguages(const char* lcAll, const char* lcMessages,
                                               const char* lang);
