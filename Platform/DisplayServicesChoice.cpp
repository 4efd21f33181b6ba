/*
 * Resolves the start-up choice of a display set. A given --displays value is used, even when
 * empty; otherwise the environment's value is used. Empty means none, "sample" becomes the
 * resource path, and anything else is returned as the path.
 */
#include "DisplayServicesChoice.h"

#include "ZylResourcePath.h"

#include <cstdlib>

std::optional<std::string> ChooseDisplaySet(std::optional<std::string_view> option,
                                            const char* environment) {
    const std::string_view value =
        option ? *option : (environment ? std::string_view(environment) : std::string_view());
    if (value.empty()) {
        return std::nullopt;
    }
    if (value == kSampleDisplaySet) {
        return ZylResourcePathString(kSampleDisplaySetResource);
    }
    return std::string(value);
}

std::optional<std::string> ChooseDisplaySet(std::optional<std::string_view> option) {
    return ChooseDisplaySet(option, std::getenv(kDisplaysEnvironmentVariable));
}
