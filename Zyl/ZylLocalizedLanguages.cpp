/*
 * Takes the locale from the first non-empty variable and cuts it at the codeset or modifier. It
 * then builds the ordered list through AddOnce, which skips empty names and keeps each name only
 * once.
 */
#include "ZylLocalizedLanguages.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kFallbackLanguage = "en";

bool IsPlainName(std::string_view name) {
    // An empty name fails here, so when all three variables are null or empty the result is just
    // the fallback.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

void AddOnce(std::vector<std::string>& languages, std::string_view language) {
    if (!language.empty() &&
        std::find(languages.begin(), languages.end(), language) == languages.end()) {
        languages.emplace_back(language);
    }
}

} // namespace

std::vector<std::string> ZylLocalizedLanguages(const char* lcAll, const char* lcMessages,
                                               const char* lang) {
    std::string_view locale;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    // find_first_of gives npos when neither mark is present, and substr then keeps the whole text;
    // "de_DE.UTF-8@euro" becomes "de_DE".
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> languages;
    if (IsPlainName(locale) && locale != "C" && locale != "POSIX") {
        AddOnce(languages, locale);
        // For a locale without '_', such as "de", the prefix equals the locale and AddOnce drops
        // the duplicate.
        AddOnce(languages, locale.substr(0, locale.find('_')));
    }
    // For "en_US" the prefix step has already added "en", so it is not added twice.
    AddOnce(languages, kFallbackLanguage);
    return languages;
}
