// The application folder: found from the running executable, with its Resources subfolder.
#include "ZylCFBundle.h"
#include "ZylCFString.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The expected folder is the parent of /proc/self/exe, the Linux link to the running executable. A
// bundle's Text is only its kind name, not its path.
TEST(ZylCFBundle, MainIsTheFolderOfTheRunningExecutable) {
    const ZylCFBundle bundle = ZylCFBundle::Main();
    ASSERT_FALSE(bundle.IsEmpty());
    EXPECT_EQ(fs::path(bundle.Directory()), fs::read_symlink("/proc/self/exe").parent_path());
    EXPECT_EQ(bundle.Text(), "<bundle>");
}

TEST(ZylCFBundle, ResourcesDirectoryIsTheResourcesSubfolder) {
    const ZylCFBundle bundle = ZylCFBundle::Main();
    // Checked first so that a missing copy of the test bundle fails with the hint below instead of
    // a puzzling path comparison.
    ASSERT_TRUE(fs::is_directory(bundle.Directory() + "/Resources"))
        << "the test bundle is missing beside the test executable; tests/Zyl/PlistTests.cmake "
           "copies it there";
    EXPECT_EQ(bundle.ResourcesDirectory(), bundle.Directory() + "/Resources");
}

TEST(ZylCFBundle, AnEmptyBundleHasNoFolders) {
    const ZylCFBundle none;
    EXPECT_EQ(none.Directory(), "");
    EXPECT_EQ(none.ResourcesDirectory(), "");
    // A string wrapper is not a bundle, so building a bundle from one gives an empty wrapper even
    // though the text names a real folder.
    EXPECT_TRUE(ZylCFBundle(ZylCFString("/tmp")).IsEmpty());
}
