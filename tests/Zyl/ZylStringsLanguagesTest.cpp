// Choosing the string tables for the user's language from LC_ALL, LC_MESSAGES and LANG.
#include "ZylLocalizedLanguages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty decides, with its codeset
// and modifier dropped. For example, "de_DE.ISO-8859-15@euro" gives "de_DE", then the bare "de",
// then "en", which ends each list once.
TEST(ZylStringsLanguages, FirstSetVariableChoosesTheLanguageAndEnglishComesLast) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::vector<std::string> expected;
    };
    using L = std::vector<std::string>;
    // "C", "POSIX", "C.UTF-8" and values with path parts give English only, while "_" is kept as
    // it stands.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, L{"en"}},
        {"", "", "", L{"en"}},
        {nullptr, nullptr, "de_DE.UTF-8", L{"de_DE", "de", "en"}},
        {"", "", "de_DE.UTF-8", L{"de_DE", "de", "en"}},
        {"fr_FR@euro", "de_DE", "it_IT", L{"fr_FR", "fr", "en"}},
        {nullptr, "pt_BR.utf8", "de_DE", L{"pt_BR", "pt", "en"}},
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", L{"de_DE", "de", "en"}},
        {nullptr, nullptr, "de", L{"de", "en"}},
        {nullptr, nullptr, "en_GB.UTF-8", L{"en_GB", "en"}},
        {nullptr, nullptr, "en", L{"en"}},
        {"C", nullptr, "de_DE", L{"en"}},
        {"POSIX", nullptr, nullptr, L{"en"}},
        {"C.UTF-8", nullptr, nullptr, L{"en"}},
        {nullptr, nullptr, "../../etc", L{"en"}},
        {nullptr, nullptr, "de/../../x", L{"en"}},
        {nullptr, nullptr, "_", L{"_", "en"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " / " +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " / " +
                     (c.lang ? c.lang : "(unset)"));
        // The three values are passed in directly, so the process environment is never touched.
        EXPECT_EQ(ZylLocalizedLanguages(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}
