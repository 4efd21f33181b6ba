// The desktop's opener gets the document as one argument, never through a shell, and is not
// waited for.

#include "OpenDocument.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Waits up to five seconds for the opener, which runs detached, to have written `file`.
std::string waitForFile(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it finish writing
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OpenDocument, PassesTheTargetAsOneArgumentWithoutAShell) {
    const ScratchDirectory scratch;
    const fs::path opener = scratch.Path() / "opener";
    const fs::path seen = scratch.Path() / "seen";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << seen << ".part\nmv "
                          << seen << ".part " << seen << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path planted = scratch.Path() / "planted";
    const std::string target = "mailto:a@b.org?subject=Feedback: it's \"fine\"; $(touch " +
                               planted.string() + ") `touch " + planted.string() + "`";
    ASSERT_TRUE(OpenDocumentWith(opener.string(), target));
    EXPECT_EQ(waitForFile(seen), "1|" + target + "|");
    EXPECT_FALSE(fs::exists(planted));
}

TEST(OpenDocument, MissingOpenerFails) {
    EXPECT_FALSE(OpenDocumentWith("/nonexistent/opener", "https://example.org"));
}

} // namespace
