#include "ZylPref.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// An environment variable that names an absolute path; relative ones are ignored, as the XDG base
// directory specification asks.
std::string AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return (value && value[0] == '/') ? std::string(value) : std::string();
}

std::string HomeDirectory() {
    std::string home = AbsolutePathFromEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

std::string ConfigDirectory() {
    std::string config = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
    if (!config.empty()) {
        return config;
    }
    const std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

} // namespace

std::string ZylPrefFilePath(std::string_view domain) {
    // The domain becomes a file name: it must not lead out of the configuration folder.
    if (domain.empty() || domain == "." || domain == ".." ||
        domain.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return {};
    }
    const std::string directory = ConfigDirectory();
    if (directory.empty()) {
        return {};
    }
    return directory + "/" + std::string(domain) + ".plist";
}
