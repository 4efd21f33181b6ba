// Linked into a test program, gives each of its processes preferences of its own: ctest runs the
// tests of one program side by side, and the preferences they set must not reach one another or
// the preferences of the user who runs them. The folder goes when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

class PrivatePreferences {
public:
    PrivatePreferences()
        : _folder(std::filesystem::temp_directory_path() /
                  ("vantorix-test-preferences-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_folder);
        ::setenv("XDG_CONFIG_HOME", _folder.c_str(), 1);
    }
    ~PrivatePreferences() {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    PrivatePreferences(const PrivatePreferences&) = delete;
    PrivatePreferences& operator=(const PrivatePreferences&) = delete;

private:
    std::filesystem::path _folder;
};

const PrivatePreferences gPrivatePreferences;

} // namespace
