// The choice of the display services at start: a display-set file for the stored provider, named
// by the --displays option or, without it, by the VANTORIX_DISPLAYS environment variable; or, with
// neither, the Linux provider.
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kDisplaysEnvironmentVariable = "VANTORIX_DISPLAYS";
// The value that names the sample set shipped among the resources.
inline constexpr std::string_view kSampleDisplaySet = "sample";
// The sample set's file, relative to the resources folder.
inline constexpr std::string_view kSampleDisplaySetResource = "Displays/sample.plist";

// The display-set file for the value of --displays (nullopt when the option was not given) or,
// without the option, for environment, the environment variable's value (null when it is not
// set). "sample" names the sample set among the resources, any other value is a path. None when
// the value is missing or empty: the Linux provider serves then. An empty option thus overrides
// the environment. The sample set's path is empty when the resources folder cannot be found.
std::optional<std::string> ChooseDisplaySet(std::optional<std::string_view> option,
                                            const char* environment);

// The same with the environment variable of this process.
std::optional<std::string> ChooseDisplaySet(std::optional<std::string_view> option);
