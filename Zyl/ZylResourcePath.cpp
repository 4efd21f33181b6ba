/*
 * Builds paths under the main bundle's resources folder and refuses names that could lead out of
 * it. ZylResourcePath wraps ZylResourcePathString for a caller-supplied C buffer and checks
 * access(2).
 */
#include "ZylResourcePath.h"

#include "ZylCFBundle.h"

#include <algorithm>
#include <unistd.h>

namespace {

bool StaysInside(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    // Checks every '/'-separated component, the last one included, where end is name.size(). For
    // example, "a/../b" fails at its second component, while "a/..b" passes.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return name.find('\0') == std::string_view::npos;
}

} // namespace

std::string ZylResourcePathString(std::string_view name) {
    if (!StaysInside(name)) {
        return {};
    }
    const std::string resources = ZylCFBundle::Main().ResourcesDirectory();
    if (resources.empty()) {
        return {};
    }
    return resources + "/" + std::string(name);
}

bool ZylResourcePath(const ZylCFString& name, char* path, int accessMode) {
    if (name.IsEmpty() || !path) {
        return false;
    }
    const std::string found = ZylResourcePathString(name.Text());
    // The size must stay below ZylPathMax to leave one byte for the NUL, so a 1024-character path
    // is refused before anything is copied.
    if (found.empty() || found.size() >= ZylPathMax) {
        return false;
    }
    std::copy(found.begin(), found.end(), path);
    path[found.size()] = '\0';
    return access(path, accessMode) == 0;
}
