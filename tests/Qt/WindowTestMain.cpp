// The entry of the window's test programs: the offscreen platform and English texts, whatever the
// environment says; test discovery runs the program without the test environment too.

#include <gtest/gtest.h>

#include <cstdlib>

// Fontconfig keeps its configuration, once read, for the whole process and never frees it; Qt's
// text needs it. LeakSanitizer asks this hook what not to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
