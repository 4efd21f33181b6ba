// Texts by key, end to end: the test bundle's tables beside ZylTests, chosen by the locale.
#include "ZylLocalizedString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The tables are read once per process, on the first lookup; this is the only test of ZylTests
// that looks texts up, so the locale it sets first is the one they are read for.
TEST(ZylStringsLocalized, LooksKeysUpInTheUsersLanguageThenEnglishThenGivesTheKey) {
    const char* previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(ZylLocalizedString("VtrTestGreeting"), "Grüß dich");
    EXPECT_EQ(ZylLocalizedString("VtrTestEscapes"), "Sag \"hallo\"\tund\ngeh ☺");
    EXPECT_EQ(ZylLocalizedString("VtrTestOnlyEnglish"), "Only in English");
    EXPECT_EQ(ZylLocalizedString("VtrNoSuchKey"), "VtrNoSuchKey");
    EXPECT_EQ(ZylLocalizedString(""), "");

    // Changing the locale later changes nothing: the tables are read already.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(ZylLocalizedString("VtrTestGreeting"), "Grüß dich");
    if (previous) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}
